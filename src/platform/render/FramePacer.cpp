/*
 * Keeps a running due time and returns the wait until it.
 */
#include "platform/render/FramePacer.h"

namespace platform {

double FramePacer::WaitBefore(double now, int framesPerSecond) {
    if (framesPerSecond <= 0) {
        started_ = false;
        return 0.0;
    }
    const double interval = 1.0 / framesPerSecond;
    if (!started_ || now >= due_) {
        started_ = true;
        due_ = now + interval;
        return 0.0;
    }
    const double wait = due_ - now;
    // At 50 fps, a frame due at 1.00 and finished at 0.99 waits 0.01; the next is due at 1.02.
    due_ += interval;
    return wait;
}

}  // namespace platform
