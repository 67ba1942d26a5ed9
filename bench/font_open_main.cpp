// The floor of the one-page case: a Qt program that starts, opens the report font, measures a
// character with it and exits.

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QFont font("Courier New");
  font.setPointSize(12);
  return QFontMetrics(font).horizontalAdvance('0') > 0 ? 0 : 1;
}
