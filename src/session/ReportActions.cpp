/*
 * Supplies the record report's variables from the window's current fields and the record table.
 * Each call reads them again, so the report sees what the window shows at that moment.
 */
#include "ReportActions.h"

#include "MainControls.h"
#include "RecordTable.h"
#include "report/ReportVariables.h"

ReportActions::ReportActions(const MainControls& controls, const RecordTable& table)
    : controls_(controls), table_(table) {}

QString ReportActions::frxReport1GetValue(const QString& name) const {
    // Lowering the name makes the match case-insensitive, so "FILE" and "File" both select the
    // first variable.
    const QString key = name.toLower();
    const MainViewState& view = controls_.view;
    if (key == u"file") {
        return ReportVariables::file({view.Label19, view.Edit3.text, view.Edit4.text,
                                      view.Edit5.text, view.Edit1.text, table_.RecordOrigin,
                                      controls_.UiLanguage});
    }
    if (key == u"file1")
        return ReportVariables::file1(table_.records());
    if (key == u"file2")
        return ReportVariables::file2(table_.records(), table_.fill.rowsWritten);
    return {};
}
