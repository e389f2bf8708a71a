#pragma once

// Chooses the toolkit's multimedia backend; to be called before the first media player is made.
// An explicit QT_MEDIA_BACKEND stays as the user set it.
void chooseMediaBackend();
