// Keys sent to the real windows by the picture-taking tools, as a player would press them.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

inline void Touche(QWidget& w, int touche, QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent e(type, touche, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}
