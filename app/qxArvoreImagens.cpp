/*
 * Paints the small tree icons at run time instead of loading image files. A table gives each index
 * a shape, a colour and an optional letter; ArvoreImagem checks the index, picks the row and
 * passes it to Draw, which paints a fresh transparent pixmap that becomes the icon. No picture is
 * kept between calls. Since pixmaps are used, the Qt application object must exist before the
 * first call.
 */
#include "qxArvoreImagens.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace {

enum class TShape { Folder, Sheet, Grid, Column, Lock, Page, Chart, Script, Dot };

// Color is 0xRRGGBB with no alpha byte, which does no harm because QColor ignores the alpha of a
// QRgb and comes out opaque. Letter 0 means that no letter is drawn.
struct TPicture {
  TShape Shape;
  QRgb Color;
  char Letter;
};

// One entry per index.
constexpr std::array<TPicture, ArvoreImageCount> Pictures = {{
    {TShape::Grid, 0x2E7D32, 0},      // 0 data set
    {TShape::Folder, 0x6A1B9A, 0},    // 1 results
    {TShape::Folder, 0x37474F, 0},    // 2 root
    {TShape::Folder, 0xF9A825, 0},    // 3 objects, charts
    {TShape::Dot, 0x9E9E9E, 0},       // 4
    {TShape::Page, 0x1565C0, 0},      // 5 output
    {TShape::Chart, 0xC62828, 0},     // 6 chart
    {TShape::Dot, 0x9E9E9E, 0},       // 7
    {TShape::Dot, 0x9E9E9E, 0},       // 8
    {TShape::Column, 0x00838F, 0},    // 9 vector
    {TShape::Sheet, 0x283593, 0},     // 10 matrix
    {TShape::Sheet, 0x2E7D32, 'N'},   // 11 numeric column
    {TShape::Sheet, 0xEF6C00, 'Q'},   // 12 quantitative factor
    {TShape::Sheet, 0xAD1457, 'F'},   // 13 qualitative factor
    {TShape::Sheet, 0x4527A0, 'O'},   // 14 ordered factor
    {TShape::Lock, 0xB71C1C, 0},      // 15 locked
    {TShape::Dot, 0x9E9E9E, 0},       // 16
    {TShape::Folder, 0x1565C0, 0},    // 17 outputs
    {TShape::Script, 0x5D4037, 0},    // 18 script
    {TShape::Folder, 0x5D4037, 0},    // 19 scripts
}};

QPixmap Draw(const TPicture& P) {
  QPixmap Pix(16, 16);
  Pix.fill(Qt::transparent);
  QPainter G(&Pix);
  G.setRenderHint(QPainter::Antialiasing);
  const QColor C(P.Color);
  G.setPen(C.darker(140));
  switch (P.Shape) {
    case TShape::Folder:
      G.setBrush(C);
      G.drawRect(1, 4, 14, 10);
      G.drawRect(1, 2, 6, 2);
      break;
    case TShape::Sheet:
      G.setBrush(Qt::white);
      G.drawRect(2, 1, 12, 14);
      // Painted after the rectangle, whose white brush would otherwise cover the band.
      G.fillRect(3, 2, 11, 3, C);
      break;
    case TShape::Grid:
      G.setBrush(Qt::white);
      G.drawRect(1, 1, 14, 14);
      G.fillRect(2, 2, 13, 3, C);
      // Column lines fall at x 6, 10 and 14, row lines at y 8, 11 and 14.
      for (int x = 6; x < 15; x += 4) G.drawLine(x, 5, x, 15);
      for (int y = 8; y < 15; y += 3) G.drawLine(1, y, 15, y);
      break;
    case TShape::Column:
      G.setBrush(C.lighter(160));
      G.drawRect(5, 1, 6, 14);
      for (int y = 4; y < 15; y += 3) G.drawLine(5, y, 11, y);
      break;
    case TShape::Lock:
      G.setBrush(Qt::NoBrush);
      // Angles count in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse; its
      // ends lie at y 5.5, just above the body's top edge at y 6.
      G.drawArc(4, 1, 8, 9, 0, 180 * 16);
      G.setBrush(C);
      G.drawRect(3, 6, 10, 9);
      break;
    case TShape::Page:
      G.setBrush(Qt::white);
      G.drawRect(3, 1, 10, 14);
      for (int y = 4; y < 14; y += 3) G.drawLine(5, y, 11, y);
      G.fillRect(3, 1, 11, 2, C);
      break;
    case TShape::Chart:
      G.setBrush(Qt::white);
      G.drawRect(1, 1, 14, 14);
      G.fillRect(3, 9, 3, 5, C);
      G.fillRect(7, 5, 3, 9, C);
      G.fillRect(11, 7, 3, 7, C);
      break;
    case TShape::Script:
      G.setBrush(QColor(0xFFF8E1));
      G.drawRect(2, 1, 12, 14);
      G.drawLine(4, 5, 8, 5);
      G.drawLine(6, 8, 12, 8);
      G.drawLine(6, 11, 10, 11);
      break;
    case TShape::Dot:
      G.setBrush(C);
      G.drawEllipse(5, 5, 6, 6);
      break;
  }
  if (P.Letter) {
    // A pixel size, unlike a point size, does not grow with the screen's resolution, so the letter
    // keeps to its 12 by 10 box under the band.
    QFont F = G.font();
    F.setPixelSize(9);
    F.setBold(true);
    G.setFont(F);
    G.setPen(C.darker(150));
    G.drawText(QRect(2, 5, 12, 10), Qt::AlignCenter, QString(QChar(P.Letter)));
  }
  return Pix;
}

}  // namespace

QIcon ArvoreImagem(int Index) {
  // Indexes such as -1 and 20 leave here, so the cast below cannot turn a negative number into a
  // huge subscript.
  if (Index < 0 || Index >= ArvoreImageCount) return QIcon();
  // Drawn each time: a cache would outlive the application object at exit.
  return QIcon(Draw(Pictures[static_cast<std::size_t>(Index)]));
}
