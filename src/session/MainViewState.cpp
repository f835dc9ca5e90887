/*
 * Builds the main window's state as designed, before any language is applied. Each fixed caption
 * comes from Texts::design by its Txt key, and every other field keeps the default the struct
 * declares.
 */
#include "MainViewState.h"

#include "base/Texts.h"

MainViewState MainViewState::designed() {
    using T = Txt;
    // Starts from the struct's defaults: Edit1, Edit6 and Edit7 read-only, all three panels red,
    // the grid disabled at row 1, no download progress shown and Exportar CSV disabled.
    MainViewState v;
    v.caption = Texts::design(T::WindowCaption);
    v.Arquivo1.caption = Texts::design(T::Arquivo1);
    v.Abrir1.caption = Texts::design(T::Abrir1);
    // Save as and Print get their captions and start disabled, the same state ClearRecordSet
    // leaves for an empty table.
    v.Salvarcomo1 = {Texts::design(T::Salvarcomo1), false};
    v.Imprimir1 = {Texts::design(T::Imprimir1), false};
    v.mnSair.caption = Texts::design(T::mnSair);
    v.Grafico1.caption = Texts::design(T::Grafico1);
    v.mnSobre.caption = Texts::design(T::mnSobre);
    // Labels 13, 14 and 17 to 19 are not set here; they hold instrument values and stay empty
    // until logger information is shown.
    v.Label1 = Texts::design(T::Label1);
    v.Label2 = Texts::design(T::Label2);
    v.Label3 = Texts::design(T::Label3);
    v.Label4 = Texts::design(T::Label4);
    v.Label5 = Texts::design(T::Label5);
    v.Label6 = Texts::design(T::Label6);
    v.Label7 = Texts::design(T::Label7);
    v.Label8 = Texts::design(T::Label8);
    v.Label9 = Texts::design(T::Label9);
    v.Label10 = Texts::design(T::Label10);
    v.Label11 = Texts::design(T::Label11);
    v.Label12 = Texts::design(T::Label12);
    v.Label15 = Texts::design(T::Label15);
    v.Label16 = Texts::design(T::Label16);
    v.GroupBox1 = Texts::design(T::GroupBox1);
    v.GroupBox2 = Texts::design(T::GroupBox2);
    v.GroupBox3 = Texts::design(T::GroupBox3);
    v.Registros = Texts::design(T::Registros);
    v.Button2.caption = Texts::design(T::Button2);
    v.Button3.caption = Texts::design(T::Button3);
    v.Button4.caption = Texts::design(T::Button4);
    v.Button5.caption = Texts::design(T::Button5);
    v.Button6.caption = Texts::design(T::Button6);
    v.Button7.caption = Texts::design(T::Button7);
    v.CheckBox1.caption = Texts::design(T::CheckBox1);
    return v;
}
