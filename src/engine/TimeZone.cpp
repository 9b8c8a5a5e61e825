/*
 * Settles TZ through setenv, whose final 0 keeps an existing value.
 */
#include "engine/TimeZone.h"

#include <cstdlib>

void PinLocalTimeZone() { setenv("TZ", ":/etc/localtime", 0); }
