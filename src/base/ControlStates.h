#pragma once

#include <QString>

// The state of a window's controls as a presenter writes it and the window renders it.
struct ButtonState {
    QString caption;
    bool enabled = true;
};

struct CheckBoxState {
    QString caption;
    bool enabled = true;
    bool checked = false;
};

struct EditState {
    QString text;
    bool readOnly = false;
};

struct MenuItemState {
    QString caption;
    bool enabled = true;
};
