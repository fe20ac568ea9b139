#pragma once

#include <QUndoCommand>

#include <functional>

// One undoable change of the address table (an edit, a position given by hand, a removal): what
// doing and undoing it write, as its owner builds them.
class TableEditCommand : public QUndoCommand {
public:
    TableEditCommand(const QString &text, std::function<void()> redo, std::function<void()> undo)
        : QUndoCommand(text), m_redo(std::move(redo)), m_undo(std::move(undo)) {}

    void redo() override { m_redo(); }
    void undo() override { m_undo(); }

private:
    std::function<void()> m_redo;
    std::function<void()> m_undo;
};
