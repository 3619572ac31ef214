#pragma once

#include <QImage>

// A 32-bit RGB picture in memory the kernel may back with large pages.
// Frames are drawn a few hundred rows at a time, each row a page or more
// from the last; with small pages every row costs an address lookup that the
// time between frames has pushed out of the processor's tables.
QImage LargeImage(QSize size);
