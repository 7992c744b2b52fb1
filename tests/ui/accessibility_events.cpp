#include "accessibility_events.h"

std::vector<AccessibilityEvent>& accessibilityEvents()
{
    static std::vector<AccessibilityEvent> events;
    return events;
}

// In place of Qt's own: every widget's setAccessibleDescription and the
// like reach it from Qt's libraries, as they would reach a screen reader.
void QAccessible::updateAccessibility(QAccessibleEvent* event)
{
    accessibilityEvents().push_back({event->type(), event->object()});
}
