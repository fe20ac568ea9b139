#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

// Answers the modal dialogs a test meets, one answer per dialog in order of appearance:
//  - a button caption ("Yes", "UTF-8"; a mnemonic "&" is ignored) presses that button of a
//    WarnWindow or a message box;
//  - DialogAnswerer::Escape closes the dialog with the Escape key;
//  - for a file dialog: the path to choose, or DialogAnswerer::Cancel to cancel it;
//  - the mapping step (ColumnChoiceDialog) takes "OK" or Escape; its text is its title;
//  - a choice from a list (QInputDialog) takes the item to choose, or Escape;
//  - the list of candidates (CandidatesDialog) takes the label of the one to double-click, or
//    "Cancel" or Escape; its text is its lines, "label | type | distance" one a line.
// It records each dialog's message text (a file dialog's: its suggested file name). A dialog
// with no answer left stays open and the test fails by its time-out.
class DialogAnswerer : public QObject {
    Q_OBJECT
public:
    static inline const QString Escape = QStringLiteral("<Escape>");
    static inline const QString Cancel = QStringLiteral("<Cancel>");

    explicit DialogAnswerer(QStringList answers = {});
    void add(const QString &answer) { m_answers.append(answer); }

    QStringList texts() const { return m_texts; }
    int remaining() const { return int(m_answers.size()); }

private:
    void poll();
    QStringList m_answers;
    QStringList m_texts;
    QList<QPointer<QWidget>> m_answered;
    QTimer m_timer;
};
