#pragma once
// What the window tells a screen reader, kept for a test to read: linked in
// place of Qt's QAccessible::updateAccessibility, which on the offscreen
// platform (no screen reader, so accessibility is off) drops every event.

#include <QAccessible>
#include <QPointer>
#include <vector>

struct AccessibilityEvent {
    QAccessible::Event type;
    QPointer<QObject> object;
};

// Every event since the last clear, in order.
std::vector<AccessibilityEvent>& accessibilityEvents();
