#pragma once

#include "link/TransportChoice.h"

#include <QString>

#include <memory>

class SerialTransport;
class TimeBase;

// The backend for the choice; nullptr and a message when it cannot be made (bad simulator
// options, libftdi not built in).
std::unique_ptr<SerialTransport> createTransport(const TransportChoice& choice, TimeBase& time,
                                                 QString* error);
