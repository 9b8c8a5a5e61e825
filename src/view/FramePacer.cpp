#include "view/FramePacer.h"

#include <cmath>

void TFramePacer::FrameStarted(double now) {
  // This frame's own due time was Due; a frame that came far too late sets a new count.
  if (!Started || now - Due > Interval) Due = now;
  Due += Interval;
  Started = true;
}

std::int32_t TFramePacer::WaitMs(double now) const {
  if (!Started || now >= Due) return 0;
  return static_cast<std::int32_t>(std::ceil((Due - now) * 1000.0));
}
