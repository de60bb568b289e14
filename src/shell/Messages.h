#pragma once
// The shared message boxes: the xMsg_ family every window uses for its warnings,
// the three error reports (database engine, file copy, program start), and one
// general helper for a window's own messages. All go through the MessageBoxes
// seam; the result of an xMsg_ box is never used.

#include "platform/core/Platform.h"

#include <QString>

class QWidget;

namespace mv::shell {

using Icon = platform::MessageBoxes::Icon;
using Buttons = platform::MessageBoxes::Buttons;
using Answer = platform::MessageBoxes::Answer;

// The title every message of the system carries unless a window says otherwise.
inline const QString kMessageTitle = QStringLiteral("メッセージ");
// The application's own title, for the questions and notices that carry it.
inline const QString kApplicationTitle = QStringLiteral("Motorvale");

Answer Show_Message(const QString& text, Icon icon = Icon::Exclamation, Buttons buttons = Buttons::Ok,
                    const QString& title = kMessageTitle, QWidget* parent = nullptr);

void xMsg_No_Print_Data(QWidget* parent = nullptr);
void xMsg_Cannot_Delete(QWidget* parent = nullptr);
void xMsg_No_Data(const QString& action, QWidget* parent = nullptr);
void xMsg_Not_Specified(const QString& what, QWidget* parent = nullptr);
void xMsg_Not_Found(QWidget* parent = nullptr);
void xMsg_No_Row_Selected(const QString& action, QWidget* parent = nullptr);
void xMsg_Already_Running(const QString& what, QWidget* parent = nullptr);
void xMsg_Duplicate_Input(const QString& what, QWidget* parent = nullptr);
void xMsg_Input_Error(const QString& what, QWidget* parent = nullptr);
void xMsg_Data_Not_Found(const QString& what, QWidget* parent = nullptr);
void xMsg_Err_File_In_Use(QWidget* parent = nullptr);
void xMsg_Err_Input_Missing(QWidget* parent = nullptr);
void xMsg_Err_File_Copy(int number, const QString& description, QWidget* parent = nullptr);
void xMsg_Duplicate_Record(const QString& kind, QWidget* parent = nullptr);
void xMsg_Related_Record(const QString& kind, const QString& other, QWidget* parent = nullptr);
void xMsg_Err_DAO(int number, const QString& description, const QString& source, QWidget* parent = nullptr);
void xMsg_Err_App_Start(int number, const QString& description, const QString& source,
                        QWidget* parent = nullptr);

} // namespace mv::shell
