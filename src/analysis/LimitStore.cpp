#include "LimitStore.h"

#include <QFileInfo>
#include <QLocale>
#include <QSettings>

namespace {

const QString kDelayKey = QStringLiteral("delay_min");

std::optional<double> number(const QVariant& v) {
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? std::optional(d) : std::nullopt;
}

} // namespace

LimitStore::LimitStore(const QString& path) : path_(QFileInfo(path).absoluteFilePath()) {}

LimitStore LimitStore::inMemory() {
    LimitStore store{QString()};
    store.path_.clear();
    return store;
}

bool LimitStore::fileUsable() const {
    const QFileInfo info(path_);
    return !info.exists() || (info.isFile() && info.size() <= kMaxBytes);
}

QString LimitStore::group(int measurementType, int unitCode) {
    if (measurementType <= 1)
        return QStringLiteral("pressure_%1").arg(unitCode);
    if (measurementType == 2 || measurementType == 3)
        return unitCode == 0 ? QStringLiteral("temperature_F") : QStringLiteral("temperature_C");
    if (measurementType == 4)
        return QStringLiteral("humidity");
    return QStringLiteral("type%1_%2").arg(measurementType).arg(unitCode);
}

void LimitStore::load() const {
    if (cache_)
        return;
    cache_.emplace();
    // A file that is no limits file of ours (a FIFO, a device, a huge file) holds none.
    if (path_.isEmpty() || !fileUsable())
        return;
    QSettings ini(path_, QSettings::IniFormat);
    for (const QString& g : ini.childGroups()) {
        ini.beginGroup(g);
        Limits l{number(ini.value(QStringLiteral("lower"))),
                 number(ini.value(QStringLiteral("upper")))};
        // A hand-edited delay that is no whole number of minutes counts every excursion.
        l.delayMinutes = Limits::parseDelay(ini.value(kDelayKey).toString()).value_or(0);
        ini.endGroup();
        // A hand-edited file with the limits crossed holds none for that quantity.
        if (l.lower && l.upper && *l.lower > *l.upper)
            l = {};
        cache_->insert(g, l);
    }
}

Limits LimitStore::get(int measurementType, int unitCode) const {
    load();
    return cache_->value(group(measurementType, unitCode));
}

bool LimitStore::put(int measurementType, int unitCode, const Limits& limits) {
    load();
    const QString g = group(measurementType, unitCode);
    cache_->insert(g, limits);
    if (path_.isEmpty())
        return true;
    // QSettings reads the file again before it writes it; one that is not ours stays as it is.
    if (!fileUsable())
        return false;
    QSettings ini(path_, QSettings::IniFormat);
    ini.beginGroup(g);
    for (const auto& [key, value] : {std::pair(QStringLiteral("lower"), limits.lower),
                                     std::pair(QStringLiteral("upper"), limits.upper)}) {
        if (value)
            ini.setValue(key, QString::number(*value, 'g', QLocale::FloatingPointShortest));
        else
            ini.remove(key);
    }
    if (limits.delayMinutes > 0)
        ini.setValue(kDelayKey, QString::number(limits.delayMinutes));
    else
        ini.remove(kDelayKey);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}
