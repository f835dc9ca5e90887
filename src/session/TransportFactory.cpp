/*
 * Turns a transport choice into a serial backend. It yields a Qt serial port, the libftdi backend
 * when TERVIX_HAVE_FTDI is defined, or the simulated board built from parsed options.
 */
#include "TransportFactory.h"

#include "link/QtSerialTransport.h"
#include "sim/SimulatedBoard.h"
#ifdef TERVIX_HAVE_FTDI
#include "link/FtdiTransport.h"
#endif

std::unique_ptr<SerialTransport> createTransport(const TransportChoice& choice, TimeBase& time,
                                                 QString* error) {
    switch (choice.kind) {
    case TransportChoice::Kind::FirstFtdiPort:
        // Uses the Qt transport's default constructor, with no port given.
        return std::make_unique<QtSerialTransport>();
    case TransportChoice::Kind::Port:
        return std::make_unique<QtSerialTransport>(choice.port);
    case TransportChoice::Kind::Ftdi:
#ifdef TERVIX_HAVE_FTDI
        return std::make_unique<FtdiTransport>();
#else
        *error = QStringLiteral("this build has no libftdi support");
        return nullptr;
#endif
    case TransportChoice::Kind::Simulated: {
        // A bad simulator argument leaves the message SimOptions::parse wrote in *error, and no
        // transport is made.
        std::optional<SimOptions> options = SimOptions::parse(choice.simulatorArguments, error);
        if (!options)
            return nullptr;
        return std::make_unique<SimulatedBoard>(time, std::move(*options));
    }
    }
    // Reached only for a kind the switch does not name; *error is not written then.
    return nullptr;
}
