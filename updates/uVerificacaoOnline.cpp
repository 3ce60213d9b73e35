/*
 * Fetches a signed control file from the update server and, when it offers a newer version,
 * downloads, checks and saves the package. Verificar requests the control file, and
 * ControleRecebido verifies and parses it with TControleAtualizacao::Ler, compares versions and
 * asks the listener through NovaVersao. If the listener agrees, PacoteRecebido checks the size and
 * signature and then writes the package atomically. FResposta holds the single reply in flight,
 * and every failure is reported only through Erro.
 */
#include "uVerificacaoOnline.h"

#include "uAssinatura.h"
#include "uVersaoPrograma.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSettings>

namespace {
const QByteArray ChaveAssinaturaControle("AssinaturaControle=");

// The text before the signature line, and the signature; the line must be the last one.
std::pair<QByteArray, QByteArray> SepararAssinatura(const QByteArray& texto)
{
    // pos is where the signature line starts: at offset 0 when the whole text is that line,
    // otherwise just after the last newline that precedes the key. For
    // "Versao=1\nAssinaturaControle=QUJD\n", p is 8 and pos is 9.
    qsizetype pos = -1;
    if (texto.startsWith(ChaveAssinaturaControle))
        pos = 0;
    else if (const qsizetype p = texto.lastIndexOf("\n" + ChaveAssinaturaControle); p >= 0)
        pos = p + 1;
    if (pos < 0)
        return {texto, {}};
    const QByteArray linha = texto.mid(pos + ChaveAssinaturaControle.size()).trimmed();
    // trimmed() only drops the final newline, so a newline still present means the key line is not
    // the last line; the text is then treated as unsigned.
    if (linha.contains('\n'))
        return {texto, {}};
    // The body keeps the newline before the signature line, so Ler verifies exactly the bytes that
    // Assinar signed.
    return {texto.left(pos), QByteArray::fromBase64(linha)};
}
} // namespace

QByteArray TControleAtualizacao::Assinar(const QByteArray& texto, const QByteArray& chaveSecreta)
{
    // An existing signature line is stripped first, so signing again replaces it instead of
    // signing over it.
    QByteArray corpo = SepararAssinatura(texto).first;
    // The body must end in a newline so that SepararAssinatura returns these same bytes; an empty
    // body stays empty and takes the offset-0 branch.
    if (!corpo.isEmpty() && !corpo.endsWith('\n'))
        corpo += '\n';
    return corpo + ChaveAssinaturaControle + Assinatura::Assinar(corpo, chaveSecreta).toBase64() + '\n';
}

std::optional<TControleAtualizacao> TControleAtualizacao::Ler(const QByteArray& texto, const QByteArray& chavePublica,
                                                              QString* erro)
{
    const auto [corpo, assinatura] = SepararAssinatura(texto);
    // Verification comes before any parsing, so no value from an altered file is ever used.
    if (!Assinatura::Verificar(corpo, assinatura, chavePublica)) {
        if (erro)
            *erro = QStringLiteral("O arquivo de controle de atualização não está assinado ou a assinatura não confere.");
        return std::nullopt;
    }
    TControleAtualizacao c;
    // Blank lines, '#' lines and lines with no key before '=' are skipped, unknown keys are
    // ignored, and a repeated key keeps its last value.
    for (const QByteArray& linhaBruta : corpo.split('\n')) {
        const QString linha = QString::fromUtf8(linhaBruta).trimmed();
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')) || igual <= 0)
            continue;
        const QString chave = linha.left(igual).trimmed();
        const QString valor = linha.mid(igual + 1).trimmed();
        if (chave == u"Versao")
            c.Versao = valor;
        else if (chave == u"Data")
            c.Data = QDateTime::fromString(valor, Qt::ISODate);
        else if (chave == u"Tamanho")
            c.Tamanho = valor.toLongLong();
        else if (chave == u"Informacao")
            c.Informacao = valor;
        else if (chave == u"Pacote")
            c.Pacote = valor;
        else if (chave == u"Assinatura")
            c.Assinatura = valor.toLatin1();
    }
    // The package is named by the server: only a bare name of ours is accepted.
    const bool nomeSimples = !c.Pacote.isEmpty() && QFileInfo(c.Pacote).fileName() == c.Pacote
        && !c.Pacote.startsWith(QLatin1Char('.')) && c.Pacote.endsWith(TVerificacaoOnline::Extensao);
    // PartesVersao accepts an empty text as 0, hence the separate isEmpty test. A non-numeric
    // Tamanho parses to 0 and is refused here. "../x.kvu" fails because its fileName is "x.kvu".
    if (!PartesVersao(c.Versao) || c.Versao.isEmpty() || !nomeSimples || c.Tamanho <= 0) {
        if (erro)
            *erro = QStringLiteral("Arquivo de controle de atualização inválido.");
        return std::nullopt;
    }
    return c;
}

TVerificacaoOnline::TVerificacaoOnline(TConfiguracao configuracao, QObject* parent)
    : QObject(parent), FConfig(std::move(configuracao)), FRede(new QNetworkAccessManager(this))
{
}

// The environment variable wins over the stored setting; with neither, the URL is empty and
// Verificar reports an unconfigured server.
QUrl TVerificacaoOnline::BaseConfigurada()
{
    const QByteArray ambiente = qgetenv("QUELVORA_ATUALIZACAO_URL");
    if (!ambiente.isEmpty())
        return QUrl(QString::fromUtf8(ambiente));
    return QUrl(QSettings(QStringLiteral("Quelvora"), QStringLiteral("Quelvora"))
                    .value(QStringLiteral("Atualizacao/Url")).toString());
}

QNetworkReply* TVerificacaoOnline::Pedir(const QUrl& url)
{
    QNetworkRequest pedido(url);
    pedido.setTransferTimeout(FConfig.LimiteMs);
    // Redirects are followed, except from https to http.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return FRede->get(pedido);
}

static QUrl Junto(QUrl base, const QString& nome)
{
    QString caminho = base.path();
    if (!caminho.endsWith(QLatin1Char('/')))
        caminho += QLatin1Char('/');
    base.setPath(caminho + nome);
    return base;
}

void TVerificacaoOnline::Verificar()
{
    // Only one request runs at a time; FResposta is a QPointer, so it also clears if the reply is
    // deleted elsewhere.
    if (FResposta)
        return;
    if (!FConfig.Base.isValid() || FConfig.Base.isEmpty()) {
        Falhar(QStringLiteral("Servidor de atualização não configurado."));
        return;
    }
    FResposta = Pedir(Junto(FConfig.Base, ArquivoControle));
    connect(FResposta, &QNetworkReply::finished, this, &TVerificacaoOnline::ControleRecebido);
}

void TVerificacaoOnline::ControleRecebido()
{
    // FResposta is cleared before any signal is emitted, so Ocupada is already false in the
    // handlers. deleteLater keeps the reply readable until this returns.
    QNetworkReply* resposta = FResposta;
    resposta->deleteLater();
    FResposta = nullptr;
    if (resposta->error() != QNetworkReply::NoError) {
        Falhar(QStringLiteral("Não foi possível consultar o servidor de atualização."));
        return;
    }
    QString erro;
    // At most 64 KiB is read; anything beyond that is not part of the verified text.
    const auto controle = TControleAtualizacao::Ler(resposta->read(64 * 1024), FConfig.ChavePublica, &erro);
    if (!controle) {
        Falhar(erro);
        return;
    }
    FControle = *controle;
    // The offered version is compared against the program's own: "1.0.10" against "1.0.9" gives 1
    // and goes on, while an equal, older or unreadable version ends in SemNovaVersao.
    const auto ordem = CompararVersoes(FControle.Versao, FConfig.VersaoPropria);
    if (!ordem || *ordem <= 0) {
        emit SemNovaVersao();
        return;
    }
    const QFileInfo executavel(FConfig.Executavel);
    // VersaoMudou is always true here; the other two flags compare the running executable's size
    // and modification time with the announced package.
    TNovaVersao nova{FControle.Versao, FControle.Data, FControle.Tamanho, FControle.Informacao,
                     true, executavel.size() != FControle.Tamanho,
                     executavel.lastModified() != FControle.Data};
    // The flag is read right after the emit, so only a slot that runs during the emit can approve
    // the download; with no slot, nothing is downloaded.
    bool continuar = false;
    emit NovaVersao(nova, continuar);
    if (!continuar)
        return;
    if (FControle.Tamanho > FConfig.TamanhoMaximo) {
        Falhar(QStringLiteral("O pacote de atualização é grande demais."));
        return;
    }
    FResposta = Pedir(Junto(FConfig.Base, FControle.Pacote));
    // Unread data accumulates in the reply; with Tamanho 100, a 101st buffered byte aborts the
    // reply, and PacoteRecebido then reports a download error.
    connect(FResposta, &QNetworkReply::downloadProgress, this, &TVerificacaoOnline::Progresso);
    connect(FResposta, &QNetworkReply::readyRead, this, [this] {
        // A server that sends more than it announced is cut off.
        if (FResposta && FResposta->bytesAvailable() > FControle.Tamanho)
            FResposta->abort();
    });
    connect(FResposta, &QNetworkReply::finished, this, &TVerificacaoOnline::PacoteRecebido);
}

void TVerificacaoOnline::PacoteRecebido()
{
    QNetworkReply* resposta = FResposta;
    resposta->deleteLater();
    FResposta = nullptr;
    if (resposta->error() != QNetworkReply::NoError) {
        Falhar(QStringLiteral("Não foi possível baixar a atualização."));
        return;
    }
    // One byte more than announced is requested so that an oversized body is caught as well: with
    // Tamanho 100, 99 or 101 bytes both fail.
    const QByteArray pacote = resposta->read(FControle.Tamanho + 1);
    if (pacote.size() != FControle.Tamanho) {
        Falhar(QStringLiteral("O pacote de atualização chegou incompleto."));
        return;
    }
    // An empty text means the package was accepted; anything else is the refusal message.
    const QString recusa = Assinatura::ConferirArquivo(
        pacote, FControle.Assinatura, FConfig.ChavePublica,
        {NomeExecutavelPublicado(), FControle.Versao, FConfig.VersaoPropria});
    if (!recusa.isEmpty()) {
        Falhar(recusa);
        return;
    }
    QDir().mkpath(FConfig.PastaDestino);
    // QSaveFile only takes the final name on commit, so a failed write leaves no partial package.
    // Pacote was checked as a bare name, so the file stays inside PastaDestino.
    QSaveFile arquivo(QDir(FConfig.PastaDestino).filePath(FControle.Pacote));
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(pacote) != pacote.size() || !arquivo.commit()) {
        Falhar(QStringLiteral("Não foi possível gravar a atualização em %1.").arg(FConfig.PastaDestino));
        return;
    }
    FPacoteBaixado = arquivo.fileName();
    emit ReinicioSolicitado();
    emit AplicacaoAtualizada();
}

void TVerificacaoOnline::Falhar(const QString& mensagem)
{
    emit Erro(mensagem);
}
