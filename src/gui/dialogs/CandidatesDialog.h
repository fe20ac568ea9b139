#pragma once

#include "core/store/AnswerCandidate.h"

#include <QDialog>
#include <QList>

#include <optional>

class QTreeWidget;

// The places the service offered for a row's address, one a line: its label, its type and how
// far it lies from the row's position. OK, or a double-click, chooses the current line.
class CandidatesDialog : public QDialog {
    Q_OBJECT
public:
    struct Position {
        double latitude = 0;
        double longitude = 0;
    };
    // `from`: the row's position, none when it has none (its distances are then not shown).
    CandidatesDialog(const QList<AnswerCandidate> &candidates, std::optional<Position> from,
                     QWidget *parent = nullptr);

    // The index of the chosen candidate; -1 when none is.
    int chosen() const;
    QTreeWidget *list() const { return m_list; }

    // The distance along the earth's surface, in kilometres.
    static double kilometres(Position from, Position to);

private:
    QTreeWidget *m_list;
};
