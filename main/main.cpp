#include "app/uVersao.h"

#include <QApplication>

QUELVORA_CARIMBO_VERSAO();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
