#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

#include <QNetworkReply>

class QNetworkAccessManager;

// The control file "quelvora.inf" on the update server: lines "Chave=Valor".
//   Versao=1.0.9.6
//   Data=2026-12-14T10:00:00          (the package's date, ISO 8601)
//   Tamanho=23456789                  (bytes)
//   Informacao=Correções na agenda
//   Pacote=quelvora-1.0.9.6.kvu       (beside the control file)
//   Assinatura=<the package's seal: its signed manifest, see uAssinatura.h>
//   AssinaturaControle=<Base64 Ed25519 signature of every byte before this line>
// The control file is signed as a whole with the update key: a server or a proxy that
// changes it (an older version offered as newer, another package) is refused.
struct TControleAtualizacao {
    QString Versao;
    QDateTime Data;
    qint64 Tamanho = 0;
    QString Informacao;
    QString Pacote;
    QByteArray Assinatura;

    static std::optional<TControleAtualizacao> Ler(const QByteArray& texto, const QByteArray& chavePublica,
                                                   QString* erro = nullptr);
    // The text with its AssinaturaControle line (replacing one it had), for whoever publishes.
    static QByteArray Assinar(const QByteArray& texto, const QByteArray& chaveSecreta);
};

// What the indicator is told about an offered version.
struct TNovaVersao {
    QString Versao;
    QDateTime Data;
    qint64 Tamanho = 0;
    QString Informacao;
    bool VersaoMudou = false;
    bool TamanhoMudou = false;
    bool DataMudou = false;
};

// The online check: fetches the control file, offers a newer version, downloads the
// package, checks its size and signature, leaves it in tmp/ for the mover and asks for a
// restart. Errors never install anything.
class TVerificacaoOnline : public QObject {
    Q_OBJECT
public:
    struct TConfiguracao {
        QUrl Base;                      // the server's folder
        QString VersaoPropria;          // the running program's version
        QString Executavel;             // the running program's file (size and date)
        QString PastaDestino;           // tmp/ under the data root
        QByteArray ChavePublica;        // trusted key
        qint64 TamanhoMaximo = 512LL * 1024 * 1024;
        int LimiteMs = 30000;
    };
    static inline const QString ArquivoControle = QStringLiteral("quelvora.inf");
    static inline const QString Extensao = QStringLiteral(".kvu");

    explicit TVerificacaoOnline(TConfiguracao configuracao, QObject* parent = nullptr);

    void Verificar();
    bool Ocupada() const { return FResposta; }
    // The downloaded, verified package and its signature, once RestauracaoSolicitada came.
    const QString& PacoteBaixado() const { return FPacoteBaixado; }
    const QByteArray& AssinaturaPacote() const { return FControle.Assinatura; }
    const QString& VersaoPacote() const { return FControle.Versao; }

    // The base address: QUELVORA_ATUALIZACAO_URL, else the user setting Atualizacao/Url.
    static QUrl BaseConfigurada();

signals:
    // Set `continuar` to download and install it.
    void NovaVersao(const TNovaVersao& versao, bool& continuar);
    void SemNovaVersao();
    void Progresso(qint64 recebido, qint64 total);
    void ReinicioSolicitado();
    void AplicacaoAtualizada();
    void Erro(const QString& mensagem);

private:
    void ControleRecebido();
    void PacoteRecebido();
    void Falhar(const QString& mensagem);
    QNetworkReply* Pedir(const QUrl& url);

    TConfiguracao FConfig;
    QNetworkAccessManager* FRede;
    QPointer<QNetworkReply> FResposta;
    TControleAtualizacao FControle;
    QString FPacoteBaixado;
};
