#pragma once
// The texts of a window that do not show whole at its present size: button and check-box texts,
// labels on one line, group-box titles, tab captions, the headers of Qt's item views and of the
// kp grids, the values of the kp grids, and the labels of chart axes (Qt Charts cuts those to
// "..."). Each width is compared with the room the style gives it.
#include <algorithm>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeView>

#include "kpStringGrids.h"

namespace clipped {

// The text as drawn: "&&" is an ampersand, a single "&" marks the accelerator and is not drawn.
inline QString Shown(QString T) {
  T.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  T.remove(QLatin1Char('&'));
  T.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return T;
}

// The widest line of T in Metrics.
inline int TextWidth(const QFontMetrics& Metrics, const QString& T) {
  int W = 0;
  for (const QString& Line : T.split(QLatin1Char('\n'))) W = std::max(W, Metrics.horizontalAdvance(Line));
  return W;
}

inline std::string Note(const char* Kind, const QString& Text, int Needs, int Has) {
  return std::string(Kind) + " \"" + Text.toStdString() + "\": " + std::to_string(Needs) + " > " + std::to_string(Has);
}

// How much of W's width the window shows: its parents up to Window cut it, except where it lies
// in a scrolled view (the view scrolls to it).
inline int ShownWidth(const QWidget& W, const QWidget& Window) {
  QRect R = W.rect();
  const QWidget* Cur = &W;
  while (Cur != &Window && Cur->parentWidget()) {
    const QWidget* Parent = Cur->parentWidget();
    const auto* Area = qobject_cast<const QAbstractScrollArea*>(Parent->parentWidget());
    if (Area && Area->viewport() == Parent) return W.width();
    R.translate(Cur->pos());
    R &= Parent->rect();
    Cur = Parent;
  }
  return std::max(R.width(), 0);
}

// The room a text has in W less what the window cuts off W.
inline int Shown(const QWidget& W, const QWidget& Window, int Room) { return Room - (W.width() - ShownWidth(W, Window)); }

// The style option of one tab, as the bar paints it (its own builder is protected).
inline QStyleOptionTab TabOption(const QTabBar& Bar, int Index) {
  QStyleOptionTab Opt;
  Opt.initFrom(&Bar);
  Opt.rect = Bar.tabRect(Index);
  Opt.text = Bar.tabText(Index);
  Opt.shape = Bar.shape();
  Opt.icon = Bar.tabIcon(Index);
  Opt.iconSize = Bar.iconSize();
  Opt.documentMode = Bar.documentMode();
  return Opt;
}

inline void Buttons(const QWidget& Window, std::vector<std::string>& Out) {
  for (const QAbstractButton* B : Window.findChildren<QAbstractButton*>()) {
    if (!B->isVisibleTo(&Window) || B->text().isEmpty()) continue;
    QStyleOptionButton Opt;
    Opt.initFrom(B);
    Opt.text = B->text();
    Opt.icon = B->icon();
    Opt.iconSize = B->iconSize();
    QStyle::SubElement Element;
    if (qobject_cast<const QPushButton*>(B)) Element = QStyle::SE_PushButtonContents;
    else if (qobject_cast<const QCheckBox*>(B)) Element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(B)) Element = QStyle::SE_RadioButtonContents;
    else continue;
    int Room = Shown(*B, Window, B->style()->subElementRect(Element, &Opt, B).width());
    if (!B->icon().isNull()) Room -= B->iconSize().width() + 4;
    const QString T = Shown(B->text());
    const int Needs = TextWidth(B->fontMetrics(), T);
    if (Needs > Room) Out.push_back(Note("botão", T, Needs, Room));
  }
}

inline void Labels(const QWidget& Window, std::vector<std::string>& Out) {
  for (const QLabel* L : Window.findChildren<QLabel*>()) {
    if (!L->isVisibleTo(&Window) || L->wordWrap() || L->text().isEmpty()) continue;
    const bool Rich = L->textFormat() == Qt::RichText || (L->textFormat() == Qt::AutoText && Qt::mightBeRichText(L->text()));
    if (Rich) continue;
    const QString T = L->buddy() ? Shown(L->text()) : L->text();
    const int Needs = TextWidth(L->fontMetrics(), T) + 2 * L->margin() + std::max(L->indent(), 0);
    const int Room = Shown(*L, Window, L->contentsRect().width());
    if (Needs > Room) Out.push_back(Note("rótulo", T, Needs, Room));
  }
  for (const QGroupBox* G : Window.findChildren<QGroupBox*>()) {
    if (!G->isVisibleTo(&Window) || G->title().isEmpty()) continue;
    const QString T = Shown(G->title());
    // The title stands on the frame between its corners.
    const int Needs = G->fontMetrics().horizontalAdvance(T) + (G->isCheckable() ? 24 : 0) + 12;
    const int Room = Shown(*G, Window, G->width());
    if (Needs > Room) Out.push_back(Note("grupo", T, Needs, Room));
  }
}

inline void Tabs(const QWidget& Window, std::vector<std::string>& Out) {
  for (const QTabBar* Bar : Window.findChildren<QTabBar*>()) {
    if (!Bar->isVisibleTo(&Window)) continue;
    for (int I = 0; I < Bar->count(); ++I) {
      const QString T = Shown(Bar->tabText(I));
      const QRect Tab = Bar->tabRect(I);
      if (!Bar->rect().contains(Tab)) {
        Out.push_back(Note("aba (fora da barra)", T, Tab.right(), Bar->width()));
        continue;
      }
      const QStyleOptionTab Opt = TabOption(*Bar, I);
      const int Room = Shown(*Bar, Window, Bar->style()->subElementRect(QStyle::SE_TabBarTabText, &Opt, Bar).width());
      const int Needs = Bar->fontMetrics().horizontalAdvance(T);
      if (Needs > Room) Out.push_back(Note("aba", T, Needs, Room));
    }
  }
}

inline void Headers(const QWidget& Window, std::vector<std::string>& Out) {
  for (const QHeaderView* H : Window.findChildren<QHeaderView*>()) {
    if (!H->isVisibleTo(&Window) || H->orientation() != Qt::Horizontal || !H->model()) continue;
    for (int I = 0; I < H->count(); ++I) {
      if (H->isSectionHidden(I)) continue;
      const QString T = H->model()->headerData(I, Qt::Horizontal, Qt::DisplayRole).toString();
      if (T.isEmpty()) continue;
      // The last section may stretch over what is left; its text still has to fit.
      const int Needs = H->sectionSizeHint(I), Has = H->sectionSize(I);
      if (Needs > Has) Out.push_back(Note("cabeçalho", T, Needs, Has));
    }
  }
  // The columns of lists with several: each as wide as its widest text in view.
  for (const QTreeView* V : Window.findChildren<QTreeView*>()) {
    if (!V->isVisibleTo(&Window) || !V->model() || V->header()->count() < 2) continue;
    for (int C = 0; C < V->header()->count(); ++C) {
      if (V->isColumnHidden(C)) continue;
      const int Needs = static_cast<const QAbstractItemView*>(V)->sizeHintForColumn(C), Has = V->columnWidth(C);
      if (Needs > Has) Out.push_back(Note("coluna", V->model()->headerData(C, Qt::Horizontal).toString(), Needs, Has));
    }
  }
  for (const TkpStringAlignGrid* G : Window.findChildren<TkpStringAlignGrid*>()) {
    if (!G->isVisibleTo(&Window)) continue;
    const QFontMetrics Metrics(G->font());
    const TkpGridState& S = G->State();
    const int ClientWidth = Shown(*G->viewport(), Window, G->viewport()->width());
    for (int R = 0; R < G->FixedRows(); ++R)
      for (int C = 0; C < G->ColCount(); ++C) {
        const QString T = QString::fromStdString(G->GetCell(C, R));
        const int Left = S.ColumnLeft(C);
        if (T.isEmpty() || Left < 0) continue;
        // A column the view cuts at its right edge counts when it is the last: the grid then
        // scrolls only to show the rest of it.
        const bool Whole = Left + S.ColWidths(C) <= ClientWidth;
        if (!Whole && C != G->ColCount() - 1) continue;
        // The text starts 2 pixels in and needs as much on its right.
        const int Needs = Metrics.horizontalAdvance(T) + 4, Has = std::min(S.ColWidths(C), ClientWidth - Left);
        if (Needs > Has) Out.push_back(Note("título da grade", T, Needs, Has));
      }
  }
}

// The values of the kp grids, each whole in its column: a grid right-aligns its numbers and
// cuts what does not fit at the left, so that "9.343E-006" would read ".343E-006".
inline void Values(const QWidget& Window, std::vector<std::string>& Out) {
  for (const TkpStringAlignGrid* G : Window.findChildren<TkpStringAlignGrid*>()) {
    if (!G->isVisibleTo(&Window)) continue;
    const QFontMetrics Metrics(G->font());
    const std::string Kind = "valor da grade " + G->objectName().toStdString();
    G->Cells().ForEachText([&](int C, int R, const std::string& Text) {
      if (R < G->FixedRows()) return;   // the titles, with Headers
      const QString T = QString::fromStdString(Text);
      // As a title: 2 pixels in and as much on its right.
      const int Needs = Metrics.horizontalAdvance(T) + 4, Has = G->State().ColWidths(C);
      if (Needs > Has) Out.push_back(Note(Kind.c_str(), T, Needs, Has));
    });
  }
}

inline void AxisLabels(const QWidget& Window, std::vector<std::string>& Out) {
  for (const QChartView* V : Window.findChildren<QChartView*>()) {
    if (!V->isVisibleTo(&Window) || !V->chart()) continue;
    for (const QAbstractAxis* A : V->chart()->axes())
      if (A->isVisible() && A->labelsVisible() && A->labelsTruncated())
        Out.push_back("eixo \"" + A->titleText().toStdString() + "\" do gráfico \"" + V->chart()->title().toStdString() +
                      "\": rótulos cortados");
  }
}

// Every text of Window that is cut at its present size, as "<kind> "<text>": needs > has".
inline std::vector<std::string> ClippedTexts(const QWidget& Window) {
  std::vector<std::string> Out;
  Buttons(Window, Out);
  Labels(Window, Out);
  Tabs(Window, Out);
  Headers(Window, Out);
  Values(Window, Out);
  AxisLabels(Window, Out);
  return Out;
}

// The titles and values of the kp grids of Window that are cut at its present size.
inline std::vector<std::string> GridTexts(const QWidget& Window) {
  std::vector<std::string> Out;
  Headers(Window, Out);
  Values(Window, Out);
  return Out;
}

// Check (ClippedTexts, GridTexts) on every page of every tab widget of Window (a page lays itself
// out when shown), each text once; the pages shown at first are shown again afterwards.
template <class TCheck> std::vector<std::string> OnEveryPage(QWidget& Window, TCheck Check) {
  std::vector<std::string> Out = Check(Window);
  auto Add = [&Out](const std::vector<std::string>& More) {
    for (const std::string& S : More)
      if (std::find(Out.begin(), Out.end(), S) == Out.end()) Out.push_back(S);
  };
  for (QTabWidget* Pages : Window.findChildren<QTabWidget*>()) {
    if (!Pages->isVisibleTo(&Window)) continue;
    const int Was = Pages->currentIndex();
    for (int P = 0; P < Pages->count(); ++P) {
      Pages->setCurrentIndex(P);
      Add(Check(Window));
    }
    Pages->setCurrentIndex(Was);
  }
  return Out;
}

inline std::vector<std::string> ClippedTextsOnEveryPage(QWidget& Window) { return OnEveryPage(Window, ClippedTexts); }

}  // namespace clipped
