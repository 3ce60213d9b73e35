// Keys and signatures for publishing updates:
//   quelvora-assinar --gerar-chaves CHAVE        writes a secret key file, prints the public key (hex)
//   quelvora-assinar --assinar ARQUIVO --chave CHAVE   prints the file's signature (Base64)
#include "updates/uAssinatura.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser linha;
    linha.setApplicationDescription(QStringLiteral("Chaves e assinaturas de atualizações do Quelvora"));
    linha.addHelpOption();
    QCommandLineOption gerar(QStringLiteral("gerar-chaves"), QStringLiteral("Gera um par de chaves."), QStringLiteral("CHAVE"));
    QCommandLineOption assinar(QStringLiteral("assinar"), QStringLiteral("Assina um arquivo."), QStringLiteral("ARQUIVO"));
    QCommandLineOption chave(QStringLiteral("chave"), QStringLiteral("Arquivo da chave secreta."), QStringLiteral("CHAVE"));
    linha.addOptions({gerar, assinar, chave});
    linha.process(app);
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    QString erro;
    if (linha.isSet(gerar)) {
        const auto par = Assinatura::GerarChaves();
        if (!Assinatura::GravarChaveSecreta(linha.value(gerar), par.Secreta, &erro)) {
            erros << erro << Qt::endl;
            return 1;
        }
        saida << par.Publica.toHex() << Qt::endl;
        return 0;
    }
    if (linha.isSet(assinar) && linha.isSet(chave)) {
        const auto secreta = Assinatura::LerChaveSecreta(linha.value(chave), &erro);
        QFile arquivo(linha.value(assinar));
        if (!secreta || !arquivo.open(QIODevice::ReadOnly)) {
            erros << (secreta ? arquivo.errorString() : erro) << Qt::endl;
            return 1;
        }
        saida << Assinatura::Assinar(arquivo.readAll(), *secreta).toBase64() << Qt::endl;
        return 0;
    }
    linha.showHelp(2);
}
