#pragma once

// How many files and sockets this process may hold open at once. A site's devices answer a
// search all at once, each on a connection of its own, and many desktops start programs with a
// soft limit of 1024: the soft limit is raised towards the hard one (at most to `wanted`) the
// first time this is asked. Returns the limit then in force; a very large number where the
// system sets no such limit.
int raiseOpenFileLimit(int wanted = 65536);
