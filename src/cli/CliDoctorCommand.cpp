#include "CliRunner.h"

#include "base/SettingsFile.h"
#include "base/Texts.h"
#include "link/BoardDoctor.h"

#include <QTextStream>

int CliRunner::doctor() {
    const CommandArguments args(options_, {});
    if (!args.ok())
        return CliOptions::BadUsage;
    char language = options_.language;
    if (!language) {
        // As the other commands read it; a settings file that cannot be read is only said.
        const SettingsFile::Result settings = SettingsFile::read();
        language = settings.language;
        if (settings.cannotOpen)
            prompt_.message(Texts::text(Txt::SettingsFileCannotOpen, language) + settings.problem);
    }
    bool usable = false;
    out_ << BoardDoctor::reportFor(options_.transport, language, &usable);
    out_.flush();
    return usable ? CliOptions::Success : CliOptions::LinkFailure;
}
