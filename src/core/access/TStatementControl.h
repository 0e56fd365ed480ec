#pragma once

// Whether a pack's components tell where a failed statement went wrong; a pack that does not
// gives -1, -1 as the position.
struct TStatementControl {
    bool TellsErrorPosition = false;

    template <class Component>
    void GetErrorPos(const Component& component, int& line, int& column) const
    {
        line = TellsErrorPosition ? component.ErrorLine() : -1;
        column = TellsErrorPosition ? component.ErrorColumn() : -1;
    }
};
