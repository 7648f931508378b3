#pragma once
// Chart images as JPEG through libjpeg: colour, three components, 4:4:4, quality 100 with the
// baseline-compatible tables (every quantisation step 1).
#include <cstdio>

class QImage;

// Writes Image to File (open for writing; not closed). Throws Exception when libjpeg fails.
void WriteChartJPEG(const QImage& Image, std::FILE* File);
