#pragma once

#include "BoardFacts.h"

// Gathers what this machine shows about the way to the interface board: the serial ports
// and whether this user may open them, who holds them, the user's groups, the udev rule,
// the FTDI chips libftdi sees and their kernel driver, ModemManager. Nothing is changed: a
// port is opened only to learn whether it opens, and closed at once.
namespace BoardProbe {

BoardFacts gather(const TransportChoice& choice);

} // namespace BoardProbe
