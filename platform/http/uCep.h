#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The address a postal-code service gives for one code. A key the answer lacks
// reads as an empty text.
struct TEnderecoCep {
    QString Logradouro;    // "logradouro"
    QString Bairro;        // "bairro"
    QString Estado;        // "uf", two letters
    QString Cidade;        // "localidade"
    QString Complemento;   // "complemento"
};

// How one look-up ended.
struct TResultadoCep {
    enum class TSituacao {
        Encontrado,   // the answer was a JSON object: Endereco holds its texts
        SemEndereco,  // the answer was not a JSON object: change nothing, say nothing
        Falha,        // no usable answer (network error, HTTP error, time-out): show Erro
    };
    TSituacao Situacao = TSituacao::Falha;
    TEnderecoCep Endereco;
    QString Erro;
    bool Encontrado() const { return Situacao == TSituacao::Encontrado; }
};

// Postal-code look-up: GET <base>/ws/<8 digits>/json, without blocking the caller's
// event loop, ended by a time-out. One look-up at a time per object: a new one
// cancels the one running (its callback is not called).
//
//   auto* cep = new TCep(this);
//   cep->Buscar(MEdt_Cep->text(), [this](const TResultadoCep& r) { ... });
//
// The base address is a setting: the environment variable QUELVORA_CEP_URL, else the
// QSettings value "Cep/Url", else EnderecoPadrao().
class TCep : public QObject {
    Q_OBJECT
public:
    using TRetorno = std::function<void(const TResultadoCep&)>;

    explicit TCep(QObject* parent = nullptr);
    ~TCep() override;

    static QString EnderecoPadrao();
    static QString EnderecoConfigurado();
    // Base address (scheme, host, optional port and path prefix); no trailing "/ws".
    void DefinirEndereco(const QString& base) { FBase = base; }
    QString Endereco() const { return FBase; }
    void DefinirTempoLimite(int ms) { FTempoLimite = ms; }
    int TempoLimite() const { return FTempoLimite; }

    // Starts a look-up. The code may carry the mask's punctuation; without exactly
    // eight digits nothing is asked and false comes back.
    bool Buscar(const QString& cep, TRetorno retorno = {});
    bool Ocupado() const { return !FResposta.isNull(); }
    void Cancelar();

    // The digits of a typed code.
    static QString Digitos(const QString& texto);
    // Reads the service's answer body.
    static TResultadoCep Interpretar(const QByteArray& corpo);

signals:
    // After every look-up that was not cancelled, after the callback.
    void Concluido(const TResultadoCep& resultado);

private:
    void Terminar(QNetworkReply* resposta);
    void Esgotado();
    void Entregar(const TResultadoCep& resultado);

    QNetworkAccessManager* FRede;
    QTimer* FRelogio;
    QPointer<QNetworkReply> FResposta;
    TRetorno FRetorno;
    QString FBase;
    int FTempoLimite = 5000;
};
