// The mover: started by the program without arguments just before it ends. It reads
// its instructions from tmp/ under the data root, verifies the new executable's
// signature, waits for the program to end, replaces it and starts it again.
#include "app/uConfig.h"
#include "app/uVersao.h"
#include "updates/uAssinatura.h"
#include "updates/uMover.h"

#include <QCoreApplication>
#include <QTextStream>

QUELVORA_CARIMBO_VERSAO();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString erro;
    const auto instrucoes = TInstrucoesMover::Ler(TInstrucoesMover::Arquivo(RaizDados()), &erro);
    QTextStream saida(stderr);
    if (!instrucoes) {
        saida << erro << Qt::endl;
        return 1;
    }
    erro = Mover::Executar(*instrucoes, Assinatura::ChavePublicaConfiada());
    if (!erro.isEmpty()) {
        saida << erro << Qt::endl;
        return 1;
    }
    return 0;
}
