#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the loop until a step ends. The step is started from inside the running loop: an outcome
// told at once (a request refused before any I/O) would otherwise call quit() before exec(),
// which exec() forgets, and the program would wait for ever. A start that returns false ended
// the step already.
inline void runStep(QEventLoop &loop, const std::function<bool()> &start)
{
    QTimer::singleShot(0, &loop, [&loop, start] {
        if (!start())
            loop.quit();
    });
    loop.exec();
}
