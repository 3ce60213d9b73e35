// Keys and signatures for publishing updates:
//   quelvora-assinar --gerar-chaves CHAVE          writes a new secret key file (never over
//                                                  an existing one), prints the public key (hex)
//   quelvora-assinar --assinar ARQUIVO --chave CHAVE [--versao V] [--retorno]
//                                                  prints the file's seal: its version (read from
//                                                  its stamp unless given), name, size and SHA-256,
//                                                  signed; --retorno marks a deliberate return to
//                                                  an older version
//   quelvora-assinar --assinar-controle quelvora.inf --chave CHAVE
//                                                  signs the online control file in place
#include "app/uGerais.h"
#include "updates/uAssinatura.h"
#include "updates/uVerificacaoOnline.h"
#include "updates/uVersaoPrograma.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser linha;
    linha.setApplicationDescription(QStringLiteral("Chaves e assinaturas de atualizações do Quelvora"));
    linha.addHelpOption();
    QCommandLineOption gerar(QStringLiteral("gerar-chaves"), QStringLiteral("Gera um par de chaves."), QStringLiteral("CHAVE"));
    QCommandLineOption assinar(QStringLiteral("assinar"), QStringLiteral("Assina um arquivo."), QStringLiteral("ARQUIVO"));
    QCommandLineOption controle(QStringLiteral("assinar-controle"), QStringLiteral("Assina o arquivo de controle."),
                                QStringLiteral("ARQUIVO"));
    QCommandLineOption chave(QStringLiteral("chave"), QStringLiteral("Arquivo da chave secreta."), QStringLiteral("CHAVE"));
    QCommandLineOption versao(QStringLiteral("versao"), QStringLiteral("Versão do arquivo assinado."), QStringLiteral("VERSAO"));
    QCommandLineOption retorno(QStringLiteral("retorno"), QStringLiteral("Retorno deliberado a uma versão anterior."));
    linha.addOptions({gerar, assinar, controle, chave, versao, retorno});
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
    const QString alvo = linha.isSet(assinar) ? linha.value(assinar) : linha.value(controle);
    if (alvo.isEmpty() || !linha.isSet(chave))
        linha.showHelp(2);
    const auto secreta = Assinatura::LerChaveSecreta(linha.value(chave), &erro);
    QFile arquivo(alvo);
    if (!secreta || !arquivo.open(QIODevice::ReadOnly)) {
        erros << (secreta ? arquivo.errorString() : erro) << Qt::endl;
        return 1;
    }
    const QByteArray dados = arquivo.readAll();
    arquivo.close();
    if (linha.isSet(controle)) {
        QSaveFile assinado(alvo);
        const QByteArray texto = TControleAtualizacao::Assinar(dados, *secreta);
        if (!assinado.open(QIODevice::WriteOnly) || assinado.write(texto) != texto.size() || !assinado.commit()) {
            erros << assinado.errorString() << Qt::endl;
            return 1;
        }
        return 0;
    }
    const QString v = linha.isSet(versao) ? linha.value(versao) : GetBuildInfo(alvo);
    if (!PartesVersao(v)) {
        erros << QStringLiteral("Versão inválida: %1").arg(v) << Qt::endl;
        return 1;
    }
    saida << Assinatura::Selar(Assinatura::TManifesto::De(dados, v, NomeExecutavelPublicado(), linha.isSet(retorno)),
                               *secreta)
          << Qt::endl;
    return 0;
}
