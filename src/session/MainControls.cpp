/*
 * Sets the main window's control state for each session event. Each state function writes enable
 * flags, captions and panel colours straight into the shared view, and two private helpers handle
 * the three record-command buttons and the recording check box together. None of the state
 * functions redraws anything: the caller runs changed() once it has set everything. `say` is the
 * exception, since it runs changed() itself before showing its message.
 */
#include "MainControls.h"

void MainControls::say(const QString& message, const MessageDetails& details) {
    // The window catches up first, so the modal message sits over controls that already show the
    // new state.
    changed();
    if (details.text)
        prompt_.messageWithDetails(message, details);
    else
        prompt_.message(message);
    // Every message that goes through `say` is reported as a failure the user saw (shown = true).
    // Failures that only reach the status bar must fire `events.failed` some other way.
    events.failed(message, true);
}

// With `uncheck`, the stored recording choice is dropped along with the tick. The link states
// (already linked, new link, link error, PIO acknowledged) pass true, so a choice made for one
// logger never carries over to the next one.
void MainControls::disableCheckBox(bool uncheck) {
    view.CheckBox1.enabled = false;
    if (uncheck) {
        view.CheckBox1.checked = false;
        RecordingRequested = false;
    }
}

// Buttons 4, 5 and 6 are the configure, clear and download commands, and they always change
// together here. stateConfigurationReceived and stateOperationEnded set them one by one, because 5
// and 6 also need stored records.
void MainControls::setRemoteDeviceButtons(bool on) {
    view.Button4.enabled = on;
    view.Button5.enabled = on;
    view.Button6.enabled = on;
}

void MainControls::stateWindowShown() {
    view.Button2.enabled = true;
    view.Button3.enabled = false;
    view.Button7.enabled = false;
    setRemoteDeviceButtons(false);
    disableCheckBox(false);
    view.StringGrid1Enabled = false;
    view.Grafico1.enabled = false;
}

void MainControls::stateUsbOpened() {
    // The remote button is usable only once a device number has been entered. An empty Edit6
    // leaves it off even with the interface open.
    view.Button3.enabled = !view.Edit6.text.isEmpty();
    view.Button7.enabled = true;
    view.Panel5 = PanelColour::Lime;
    view.Button2.caption = text(Txt::UsbButtonWhileOpen);
}

void MainControls::stateUsbOpenFailed() {
    view.Button3.enabled = false;
    view.Button7.enabled = false;
    setRemoteDeviceButtons(false);
    disableCheckBox(false);
}

void MainControls::stateUsbClosed() {
    view.Button3.enabled = false;
    view.Button7.enabled = false;
    setRemoteDeviceButtons(false);
    disableCheckBox(false);
    view.Panel5 = PanelColour::Red;
    view.Panel6 = PanelColour::Red;
    // Clearing the device number and address keeps the remote button off after a reopen (see
    // stateUsbOpened) until a device is chosen again.
    view.Edit6.text.clear();
    view.Edit7.text.clear();
    view.Button2.caption = text(Txt::UsbButtonWhileClosed);
}

void MainControls::stateLinkFailureReset() {
    view.Button2.enabled = true;
    view.Button3.enabled = false;
    setRemoteDeviceButtons(false);
    disableCheckBox(false);
    view.Button3.caption = text(Txt::RemoteButtonConnect);
    view.Button2.caption = text(Txt::UsbButtonWhileClosed);
}

void MainControls::stateRemoteConnectStarted() {
    view.Button2.enabled = false;
}

void MainControls::stateAlreadyLinked() {
    view.Button2.enabled = false;
    view.Button3.enabled = false;
    view.Button7.enabled = true;
    setRemoteDeviceButtons(false);
    disableCheckBox(true);
}

void MainControls::stateNewLink() {
    view.Button3.enabled = false;
    view.Button7.enabled = false;
    setRemoteDeviceButtons(false);
    disableCheckBox(true);
    view.Panel7 = PanelColour::Lime;
}

void MainControls::stateLinkError() {
    view.Button2.enabled = true;
    view.Button7.enabled = true;
    setRemoteDeviceButtons(false);
    disableCheckBox(true);
    view.Button3.caption = text(Txt::RemoteButtonConnect);
}

void MainControls::stateLinkLost() {
    // A lost link is handled as a link error, except that panel 7 turns red. Panel 7 stays as it
    // was after a plain link error.
    stateLinkError();
    view.Panel7 = PanelColour::Red;
}

void MainControls::statePioAcknowledged() {
    view.Button7.enabled = true;
    setRemoteDeviceButtons(false);
    disableCheckBox(true);
    view.Button3.caption = text(Txt::RemoteButtonDisconnect);
    view.Panel7 = PanelColour::Lime;
}

void MainControls::stateAccessConfirmed() {
    view.Button3.caption = text(Txt::RemoteButtonDisconnect);
}

// Example: hasRecords false enables configure (Button4) and the check box but leaves clear and
// download off. The select button is turned off while a logger is connected.
void MainControls::stateConfigurationReceived(bool hasRecords) {
    view.Button3.enabled = true;
    view.Button7.enabled = false;
    view.Button4.enabled = true;
    view.Button5.enabled = hasRecords;
    view.Button6.enabled = hasRecords;
    view.CheckBox1.enabled = true;
    view.Panel7 = PanelColour::Lime;
}

void MainControls::stateOperationStarted() {
    setRemoteDeviceButtons(false);
    view.Button7.enabled = false;
    disableCheckBox(false);
    view.Button3.enabled = true;
}

void MainControls::stateOperationEnded(bool hasRecords) {
    view.Button4.enabled = true;
    view.Button5.enabled = hasRecords;
    view.Button6.enabled = hasRecords;
    view.CheckBox1.enabled = true;
}

void MainControls::stateDownloadFinished() {
    setRemoteDeviceButtons(true);
    view.CheckBox1.enabled = true;
    view.Grafico1.enabled = true;
    view.Imprimir1.enabled = true;
    view.Salvarcomo1.enabled = true;
    // The report fields stay read-only from FormShow until the first download finishes.
    for (EditState* e : {&view.Edit3, &view.Edit4, &view.Edit5})
        e->readOnly = false;
}

void MainControls::stateRemoteDisconnectStarted() {
    view.Button2.enabled = false;
    // The logger is being left: no command may start until the link is gone.
    setRemoteDeviceButtons(false);
    disableCheckBox(false);
}

void MainControls::stateAccessTimedOut() {
    view.Button3.enabled = true;
}

void MainControls::stateSendFailureConnecting() {
    view.Button3.enabled = false;
}
