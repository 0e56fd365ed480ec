#pragma once

class QWidget;

// Names for assistive technology where a control shows no words of its own: a button that
// shows only its picture is named by its tool tip, a bar's "»" by what it opens and on which bar,
// a list or grid alone on a page of tabs by the page's title. A name given already stays.
namespace AccessibleNames
{
void Complete(QWidget* root);
} // namespace AccessibleNames
