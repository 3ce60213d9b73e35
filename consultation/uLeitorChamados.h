#pragma once

#include "platform/db/uConexao.h"
#include "uChamados.h"

#include <QElapsedTimer>
#include <QObject>
#include <memory>

// Reads the calls off the interface thread: lives on a worker thread with a
// connection of its own, made there on first use. Each read is one indexed statement.
class TLeitorChamados : public QObject {
    Q_OBJECT
public:
    explicit TLeitorChamados(const TConfigBanco& config);
    ~TLeitorChamados() override;

public slots:
    // The day's unread calls (the reception).
    void LerNaoLidos();
    // The day's calls after `depoisDe`, at most `limite` (the waiting room), with the
    // way the patient is to be shown.
    void LerRecentes(int depoisDe, int limite);

signals:
    void NaoLidos(const QList<TChamado>& chamados);
    void Recentes(const QList<TChamado>& chamados, int modoNome);
    void Falhou(const QString& mensagem);

private:
    TConexao* Conexao();
    // The server's date, read again every minute: each poll is then one statement.
    QDate Hoje();
    TConfigBanco FConfig;
    std::unique_ptr<TConexao> FConexao;
    std::unique_ptr<TChamados> FChamados;
    QDate FHoje;
    QElapsedTimer FDesde;
};

class QThread;
class QTimer;

// A reader on its own thread, asked every `intervalo` ms (and at once on Iniciar).
// Results come back as the reader's signals, on the thread that owns the probe.
class TSondaChamados : public QObject {
    Q_OBJECT
public:
    // `recentes` false: unread calls; true: the latest calls after the last one seen.
    TSondaChamados(const TConfigBanco& config, bool recentes, int intervalo, QObject* parent = nullptr);
    ~TSondaChamados() override;

    void Iniciar();
    void Parar();
    // Asks now, without waiting for the timer.
    void Perguntar();
    // The waiting room: only calls after this one are asked for.
    void DefinirUltimo(int ordem) { FUltimo = ordem; }
    int Limite = 5;
    TLeitorChamados* Leitor() const { return FLeitor; }

private:
    QThread* FThread;
    TLeitorChamados* FLeitor;
    QTimer* FTimer;
    bool FRecentes;
    int FUltimo = -1;
};
