#include "uConfig.h"

#include "uGerais.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#ifndef QUELVORA_SENHA_BANCO_PADRAO
#define QUELVORA_SENHA_BANCO_PADRAO ""
#endif

bool TConfigIni::Existe(const QString& arquivo)
{
    return QFileInfo::exists(arquivo);
}

TConfigIni TConfigIni::Ler(const QString& arquivo)
{
    TConfigIni c;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = QString::fromLatin1(bytes);   // written on Windows in the ANSI code page
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);

    bool naSecao = false;
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')))
            continue;
        if (linha.startsWith(QLatin1Char('['))) {
            naSecao = linha.compare(QStringLiteral("[PARAMETROS]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (!naSecao || igual < 0)
            continue;
        const QString chave = linha.left(igual).trimmed().toUpper();
        const QString valor = linha.mid(igual + 1);
        if (chave == u"SERVIDOR")
            c.Servidor = valor;
        else if (chave == u"USUARIO")
            c.Usuario = valor;
        else if (chave == u"SENHA")
            c.Senha = valor;
        else if (chave == u"BANCO")
            c.Banco = valor.trimmed();
        else if (chave == u"SUFIXO_BASE")
            c.SufixoBase = valor.trimmed();
    }
    return c;
}

bool TConfigIni::Escrever(const QString& arquivo, QString* erro) const
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    QString texto = QStringLiteral("[PARAMETROS]\r\nSERVIDOR=%1\r\nUSUARIO=%2\r\nSENHA=%3\r\nBANCO=%4\r\n")
                        .arg(Servidor, Usuario, Senha, Banco);
    if (!SufixoBase.isEmpty())
        texto += QStringLiteral("SUFIXO_BASE=%1\r\n").arg(SufixoBase);
    f.write(texto.toUtf8());
    // The password is only scrambled, so the file is for its owner's eyes only.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!f.commit()) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    return true;
}

bool TConfigIni::EscreverPadrao(const QString& arquivo, QString* erro)
{
    TConfigIni c;
    c.Servidor = QStringLiteral("localhost,1433");
    c.Usuario = QStringLiteral("sa");
    c.Senha = TGerais::Encript_Senha(QStringLiteral(QUELVORA_SENHA_BANCO_PADRAO));
    c.Banco = QStringLiteral("SQLITE");
    return c.Escrever(arquivo, erro);
}

QString TConfigIni::SenhaBanco() const
{
    return Senha.startsWith(QChar(0x00E7)) ? TGerais::Decript_Senha(Senha) : Senha;
}

TConfigBanco TConfigIni::ParaBanco(const QString& raizDados) const
{
    TConfigBanco b;
    b.Banco = Banco.isEmpty() ? QStringLiteral("SQLITE") : Banco;
    b.Servidor = Servidor;
    b.Usuario = Usuario;
    b.Senha = SenhaBanco();
    b.RaizDados = raizDados;
    b.SufixoBase = SufixoBase;
    return b;
}

QString RaizDados()
{
    const QString definida = qEnvironmentVariable("QUELVORA_DADOS");
    if (!definida.isEmpty())
        return QDir(definida).absolutePath() + QLatin1Char('/');
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Tarvenco/");
#else
    return QDir::homePath() + QStringLiteral("/Tarvenco/");
#endif
}

QString ArquivoConfigDaLinha(const QStringList& argumentos, const QString& pastaExecutavel)
{
    for (int i = 1; i < argumentos.size(); ++i) {
        if (argumentos[i] == u"--config" && i + 1 < argumentos.size())
            return QFileInfo(argumentos[i + 1]).absoluteFilePath();
        if (argumentos[i].startsWith(u"--config="))
            return QFileInfo(argumentos[i].mid(9)).absoluteFilePath();
    }
    return QDir(pastaExecutavel).filePath(QStringLiteral("Config.ini"));
}
