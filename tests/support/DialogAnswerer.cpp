/*
 * Polls every few milliseconds for the active modal widget. When that widget is one of the six
 * known dialog kinds, is visible, has not been answered yet and an answer is left, the next answer
 * is taken and the dialog's text is recorded. The answer then becomes an Escape key press, a file
 * choice, an input value, a double-click in the candidate list, or a click on the button whose
 * caption matches. The timer also fires inside the dialog's own event loop, which is what lets it
 * answer a dialog whose exec() has not returned.
 */
#include "support/DialogAnswerer.h"

#include "gui/dialogs/CandidatesDialog.h"
#include "gui/dialogs/ColumnChoiceDialog.h"
#include "gui/dialogs/WarnWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int PollIntervalMs = 5;

QString withoutMnemonic(QString caption) {
    return caption.remove(u'&');
}

// Gives the text recorded for each dialog kind, and an empty string for any other widget.
QString messageOf(QWidget *dialog) {
    if (auto *warn = qobject_cast<WarnWindow *>(dialog))
        return warn->DoText->text();
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        return box->text();
    if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
        const QStringList selected = files->selectedFiles();
        // Only the file name of the first selected file is kept, without its folder.
        return selected.isEmpty() ? QString() : QFileInfo(selected.first()).fileName();
    }
    if (auto *choice = qobject_cast<ColumnChoiceDialog *>(dialog))
        return choice->windowTitle();
    if (auto *input = qobject_cast<QInputDialog *>(dialog))
        return input->labelText();
    if (auto *candidates = qobject_cast<CandidatesDialog *>(dialog)) {
        QStringList lines;
        for (int line = 0; line < candidates->list()->topLevelItemCount(); ++line) {
            const QTreeWidgetItem *item = candidates->list()->topLevelItem(line);
            lines.append(item->text(0) + u" | "_s + item->text(1) + u" | "_s + item->text(2));
        }
        return lines.join(u'\n');
    }
    return {};
}
} // namespace

DialogAnswerer::DialogAnswerer(QStringList answers) : m_answers(std::move(answers)) {
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start(PollIntervalMs);
}

void DialogAnswerer::poll() {
    QWidget *dialog = QApplication::activeModalWidget();
    const bool answerable =
        qobject_cast<WarnWindow *>(dialog) || qobject_cast<QMessageBox *>(dialog) ||
        qobject_cast<QFileDialog *>(dialog) || qobject_cast<ColumnChoiceDialog *>(dialog) ||
        qobject_cast<QInputDialog *>(dialog) || qobject_cast<CandidatesDialog *>(dialog);
    // m_answered holds QPointers, so a dialog still showing after its answer is not answered
    // twice. Once that dialog is deleted its entry turns null and cannot match a later dialog at
    // the same address.
    if (!answerable || !dialog->isVisible() || m_answers.isEmpty() ||
        m_answered.contains(QPointer<QWidget>(dialog)))
        return;
    const QString answer = m_answers.takeFirst();
    // The text is recorded before acting, so texts() lists the dialogs in the order they were
    // answered, whatever the answer does.
    m_answered.append(dialog);
    m_texts.append(messageOf(dialog));

    if (answer == Escape) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        return;
    }
    if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
        if (answer == Cancel) {
            files->reject();
        } else {
            files->selectFile(answer);
            // Queued: accepting may open a question of its own (replace the existing file?),
            // which this timer can only answer once this call has returned.
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        }
        return;
    }
    if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
        input->setTextValue(answer);
        input->accept();
        return;
    }
    if (auto *candidates = qobject_cast<CandidatesDialog *>(dialog)) {
        // Matches column 0 exactly. When no line matches, control falls through to the buttons,
        // which is how "Cancel" closes this dialog.
        const QList<QTreeWidgetItem *> found =
            candidates->list()->findItems(answer, Qt::MatchExactly, 0);
        if (!found.isEmpty()) {
            QTreeWidget *list = candidates->list();
            list->setCurrentItem(found.first());
            const QRect line = list->visualItemRect(found.first());
            // A double-click counts on the line the press before it was on.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
            return;
        }
    }
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        // The "&" is stripped from both sides, so "&Yes" matches "Yes". Hidden buttons never
        // match.
        if (button->isVisible() && withoutMnemonic(button->text()) == withoutMnemonic(answer)) {
            button->click();
            return;
        }
    }
    // The answer is used up even though nothing matched, and the dialog stays open for the test's
    // time-out.
    qWarning("DialogAnswerer: no visible button \"%s\" in the dialog \"%s\"", qPrintable(answer),
             qPrintable(m_texts.last()));
}
