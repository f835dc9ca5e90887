/*
 * Maps the logger's type and unit codes to a unit text, a localised column header and a localised
 * type name. The type code picks the table, and the unit code picks the entry in it.
 */
#include "MeasurementUnits.h"

#include "base/Texts.h"

#include <iterator>

namespace {

struct Unit {
    const char* text;
    Txt header;
};

// Pressure units by code, from -1 on.
constexpr int kFirstPressureCode = -1;
// Indexed by unit code minus kFirstPressureCode, so code -1 is the first entry and code 8 the
// last.
constexpr Unit kPressure[] = {
    {"mBAR", Txt::ValueHeaderMbar}, {"BAR", Txt::ValueHeaderBar},
    {"KPA", Txt::ValueHeaderKpa},   {"KGF/cm²", Txt::ValueHeaderKgfCm2},
    {"PSI", Txt::ValueHeaderPsi},   {"mmHG", Txt::ValueHeaderMmHg},
    {"inHG", Txt::ValueHeaderInHg}, {"mmH2O", Txt::ValueHeaderMmH2o},
    {"MH2O", Txt::ValueHeaderMH2o}, {"N", Txt::ValueHeaderNewton},
};
constexpr Unit kFahrenheit{"ºF", Txt::ValueHeaderFahrenheit};
constexpr Unit kCelsius{"ºC", Txt::ValueHeaderCelsius};
constexpr Unit kHumidity{"% ", Txt::ValueHeaderHumidity};

MeasurementUnits::UnitTexts texts(const Unit& u, char language) {
    return {QString::fromUtf8(u.text), Texts::text(u.header, language)};
}

} // namespace

namespace MeasurementUnits {

MeasurementType typeOf(int code) {
    // Every code up to 1 is pressure, negative codes included. Codes above 4 are unknown.
    if (code <= 1)
        return MeasurementType::Pressure;
    if (code == 2 || code == 3)
        return MeasurementType::Temperature;
    if (code == 4)
        return MeasurementType::Humidity;
    return MeasurementType::Unknown;
}

std::optional<QString> typeText(int code, char language) {
    switch (typeOf(code)) {
    case MeasurementType::Pressure:
        return Texts::text(Txt::TypePressure, language);
    case MeasurementType::Temperature:
        return Texts::text(Txt::TypeTemperature, language);
    case MeasurementType::Humidity:
        return Texts::text(Txt::TypeHumidity, language);
    case MeasurementType::Unknown:
        break;
    }
    return std::nullopt;
}

std::optional<UnitTexts> unitTexts(int typeCode, int unitCode, char language) {
    switch (typeOf(typeCode)) {
    case MeasurementType::Pressure: {
        // Example: unit code 2 gives index 3, the fourth entry. Codes below -1 or above 8 give
        // nullopt.
        const int i = unitCode - kFirstPressureCode;
        if (i < 0 || i >= int(std::size(kPressure)))
            return std::nullopt;
        return texts(kPressure[i], language);
    }
    case MeasurementType::Temperature:
        // Code 0 is Fahrenheit. Every other code, out-of-range ones included, falls back to
        // Celsius.
        return texts(unitCode == 0 ? kFahrenheit : kCelsius, language);
    case MeasurementType::Humidity:
        // Humidity has one unit, so the unit code is not looked at.
        return texts(kHumidity, language);
    case MeasurementType::Unknown:
        break;
    }
    return std::nullopt;
}

} // namespace MeasurementUnits
