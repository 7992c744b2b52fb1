// What the printing tests share: a heavy page to cancel, its progress dialog
// acted on as a user acts, and a PDF read back as pixels.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

#include "outputs/drawing_record.h"

class Form1;
class ModalAnswerer;
class QProgressDialog;

inline constexpr std::size_t FITS = zarvelon::DrawingRecord::MAX_BYTES / sizeof(zarvelon::DrawnItem);
// A heavy page, a quarter of the bound: some sixteen reports to cancel at,
// and far too many shapes for a preview.
inline constexpr std::size_t HEAVY = FITS / 4;

// A record full to its bound, or holding `items`: a path that keeps moving to
// a new pixel, round and round the canvas.
void fillRecord(Form1& w, std::size_t items = FITS);

// Its one button, «Отмена», clicked.
void clickCancel(QProgressDialog& progress);

// The next progress dialog is let be: the test acts on it at a clock read of
// its own, and the answerer gives it no Cancel.
void letProgressBe(ModalAnswerer& answerer);

// A PDF's first page as pixels, as poppler draws it: a PPM (grey: a PGM) at
// `dpi`, or empty where pdftoppm fails.
QByteArray rendered(const QString& pdf, int dpi = 40, bool grey = true);
