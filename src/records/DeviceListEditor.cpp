/*
 * Holds the device list window's state and carries out its buttons: FormShow reads the list file
 * and passes the first entry to the DeviceListTarget, Editar enters editing, Inserir and Apagar
 * change the list in memory and mark it dirty, Gravar writes it to path_, and Fechar closes or
 * asks for confirmation first. The target also shows every message. Closing empties the list, so
 * each showing reads the file again.
 */
#include "DeviceListEditor.h"

#include "base/AtomicFile.h"
#include "base/Prompt.h"
#include "base/Texts.h"

#include <QDir>

#include <algorithm>

DeviceListEditor::DeviceListEditor(DeviceListTarget& session, QString path)
    : session_(session), path_(std::move(path)) {}

void DeviceListEditor::FormShow() {
    mode_ = Mode::Browse;
    code_.clear();
    open_ = true;

    const DeviceListFile::ReadResult file = DeviceListFile::read(path_);
    // The entries are taken even when the file could not be opened; the message adds the native
    // path and the reason.
    entries_ = file.entries;
    if (file.cannotOpen)
        session_.prompt().message(session_.text(Txt::DeviceListCannotOpen) +
                                  QDir::toNativeSeparators(path_) + QStringLiteral(": ") +
                                  file.reason);

    if (entries_.isEmpty()) {
        // The address already chosen stays; only the number says that none is listed.
        selected_ = -1;
        number_ = QStringLiteral("0");
        session_.DeviceNumberSet(number_);
    } else {
        selected_ = 0;
        number_ = QStringLiteral("1");
        session_.DeviceChosen(number_, entries_.constFirst());
    }

    dirty_ = false;
    session_.DeviceListShown();
}

void DeviceListEditor::ListBox1Click(int index) {
    // Clicks outside the list, such as -1, are ignored; otherwise index 2 shows as number 3.
    if (index < 0 || index >= entries_.size())
        return;
    selected_ = index;
    number_ = QString::number(index + 1);
    session_.DeviceChosen(number_, entries_.at(index));
}

void DeviceListEditor::Edit1Change(const QString& text) {
    code_ = text.toUpper();
}

void DeviceListEditor::Button6_EditarClick() {
    if (!Button6_EditarEnabled())
        return;
    // The last entry is marked so that "Inserir" appends by default; it is not chosen.
    selected_ = int(entries_.size()) - 1;
    mode_ = Mode::Edit;
    session_.DeviceNumberSet(QString());
}

void DeviceListEditor::Button3_InserirClick(const QString& code) {
    if (!Button3_InserirEnabled())
        return;
    // Passing the code through Edit1Change upper-cases it, so every inserted entry is stored in
    // upper case.
    Edit1Change(code);
    const QString entry = code_.trimmed();
    if (entry.isEmpty()) {
        session_.prompt().message(session_.text(Txt::DeviceCodeEmpty));
        return;
    }
    if (!isValidCode(entry)) {
        session_.prompt().message(session_.text(Txt::DeviceCodeInvalid));
        return;
    }
    // Entries beyond what the file gives back would be lost on the next reading.
    if (entries_.size() >= DeviceListFile::kMaxEntries) {
        session_.prompt().message(
            session_.text(Txt::DeviceListFull).arg(DeviceListFile::kMaxEntries));
        return;
    }
    // With 3 entries and selected_ 2 the entry goes to index 3, the end; with nothing selected
    // (-1) it goes to the front.
    entries_.insert(selected_ + 1, entry);
    code_.clear();
    changedList();
    // The mark moves to the last entry, not to the new one, so the next Inserir appends.
    selected_ = int(entries_.size()) - 1;
}

void DeviceListEditor::Button4_ApagarClick() {
    if (!Button4_ApagarEnabled() || selected_ < 0 || selected_ >= entries_.size())
        return;
    entries_.removeAt(selected_);
    // Until an entry is clicked, Apagar does nothing and Inserir puts the next code at the front.
    selected_ = -1;
    changedList();
}

void DeviceListEditor::Button5_GravarClick() {
    if (!Button5_GravarEnabled())
        return;
    const AtomicFile::Result written = DeviceListFile::write(entries_, path_);
    if (written.ok()) {
        // Browse mode disables Inserir, Apagar and Gravar again until Editar.
        mode_ = Mode::Browse;
        dirty_ = false;
        return;
    }
    const Txt message = written.status == AtomicFile::Result::CannotOpen
                            ? Txt::DeviceListCannotCreate
                            : Txt::DeviceListWriteError;
    session_.prompt().message(session_.text(message) + AtomicFile::describe(path_, written));
}

bool DeviceListEditor::Button2_FecharClick() {
    // The window stays open; the caller asks, and ConfirmationSim then drops the changes.
    if (dirty_)
        return true;
    session_.DeviceListClosed();
    close();
    return false;
}

void DeviceListEditor::ConfirmationSim() {
    close();
}

bool DeviceListEditor::isValidCode(const QString& code) {
    if (code.size() != DeviceListFile::kEntryLength)
        return false;
    return std::all_of(code.cbegin(), code.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
    });
}

void DeviceListEditor::changedList() {
    mode_ = Mode::EditChanged;
    dirty_ = true;
}

void DeviceListEditor::close() {
    // The next showing reads the file again.
    open_ = false;
    entries_.clear();
    selected_ = -1;
    mode_ = Mode::Browse;
    dirty_ = false;
    code_.clear();
}
