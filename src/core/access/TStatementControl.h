#pragma once

// What a pack's components do beyond running a statement: stop one that is running, and
// tell where a failed one went wrong. A pack without them does nothing on a stop and gives
// -1, -1 as the position.
struct TStatementControl {
    bool Cancels = false;
    bool TellsErrorPosition = false;

    template <class Component> void BreakExec(Component& component) const
    {
        if (Cancels)
            component.BreakExec();
    }

    template <class Component>
    void GetErrorPos(const Component& component, int& line, int& column) const
    {
        line = TellsErrorPosition ? component.ErrorLine() : -1;
        column = TellsErrorPosition ? component.ErrorColumn() : -1;
    }
};
