#pragma once
// The pictures of the object tree ("ArvoreImagens"), indexes 0 to 19: 0 data set, 1 results,
// 2 root, 3 objects and charts folder, 5 output, 6 chart, 9 vector, 10 matrix, 11 numeric,
// 12 quantitative, 13 qualitative and 14 ordered column, 15 locked, 17 outputs folder, 18 script,
// 19 scripts folder; the rest are plain marks. Drawn by the program itself.
#include <QIcon>

// The picture of Index; an empty icon outside 0..19.
QIcon ArvoreImagem(int Index);
inline constexpr int ArvoreImageCount = 20;
