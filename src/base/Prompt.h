#pragma once

#include <QString>

#include <functional>

enum class SaveChoice { Save, Discard, Cancel };

// A question with the three answers to records that would be lost.
struct SaveQuestion {
    QString title;
    QString text;
    QString save, discard, cancel; // the buttons' captions
};

// What a message can show on request: a button's caption, and the title and text of what
// the button shows, made only when it is pressed.
struct MessageDetails {
    QString button;
    QString title;
    std::function<QString()> text;
};

// Every modal message and question of the program goes through this.
class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void message(const QString& text) = 0;
    // The message with a button that shows the details; a prompt that cannot show them
    // shows the message alone.
    virtual void messageWithDetails(const QString& text, const MessageDetails&) { message(text); }
    // True for "Yes".
    virtual bool askYesNo(const QString& title, const QString& text, bool defaultNo) = 0;
    // Asked before unsaved records are cleared; a box offers Cancel as its default. A prompt
    // that cannot ask lets them go: the command line saves its records before it clears them.
    virtual SaveChoice askSaveDiscardCancel(const SaveQuestion&) { return SaveChoice::Discard; }
};
