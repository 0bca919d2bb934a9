// The registration form's banner: a 500 x 70 picture without text, drawn by the program itself.
#pragma once

#include <QImage>

QImage drawBrovikBanner();
