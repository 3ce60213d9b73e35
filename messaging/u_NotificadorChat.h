#pragma once

#include "app/uContexto.h"
#include "platform/db/uConexao.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

class TFrmNovoChat;

// Runs the notification query on a connection of its own, in its own thread.
class TConsultaNotificacoes : public QObject {
    Q_OBJECT
public:
    TConsultaNotificacoes(const TConfigBanco& config, const QString& base) : FConfig(config), FBase(base) {}
    ~TConsultaNotificacoes() override;
public slots:
    void Consultar(int usuario);
signals:
    // ordem -1: nothing waiting (or the database could not be reached).
    void Resposta(int usuario, int ordem, const QString& de, const QString& para);

private:
    TConfigBanco FConfig;
    QString FBase;
    std::unique_ptr<TConexao> FConexao;
};

// The new-message check of a signed-in workstation, driven by the main window's
// TimeNovoChat_Etapa1 (started at sign-in, stopped at sign-out). The query runs off
// the interface thread; marking, the pop-up, the sound and restarting the timer
// happen here, on the interface thread, one notification at a time.
class TNotificadorChat : public QObject {
    Q_OBJECT
public:
    TNotificadorChat(TContexto contexto, QTimer* timer, QObject* parent = nullptr);
    ~TNotificadorChat() override;

    // Plays the alert; the program plays Alerta.wav from its folder.
    std::function<void()> TocarSom;
    // How long the pop-up stays up.
    int Permanencia = 6000;

    TFrmNovoChat* Aviso() const;
    bool Ocupado() const { return FPedido; }

    // One check now (what the timer does).
    void Verificar();

signals:
    void Pedir(int usuario);
    // After each answer has been handled (tests wait for it).
    void Tratado();

private:
    void Responder(int usuario, int ordem, const QString& de, const QString& para);
    void Retomar();

    TContexto FContexto;
    QTimer* FTimer;
    QThread FThread;
    bool FPedido = false;
    QPointer<TFrmNovoChat> FAviso;
};
