#pragma once

#include "uContexto.h"
#include "uCopiaSeguranca.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <functional>

// "Cópia de Segurança": copies made now or daily, and restoring one into a new instance
// or database that the configuration points at only after the administrator confirms.
class TF_CopiaSeguranca : public QWidget {
    Q_OBJECT
public:
    explicit TF_CopiaSeguranca(TContexto& contexto, QWidget* parent = nullptr);

    void FazerCopia();
    void Restaurar();
    void GravarAgenda();
    void CarregarCopias();

    // Runs long work off the interface thread with a busy indicator; tests run it inline.
    std::function<void(const QString& titulo, std::function<void()> trabalho)> Executar;
    std::function<QString()> EscolherPasta;
    QString ArquivoConfig;

    QLineEdit* EdtPasta;
    QPushButton* BtnPasta;
    QSpinBox* SpinHora;
    QLineEdit* EdtEstacao;
    QSpinBox* SpinManter;
    QPushButton* BtnGravar;
    QPushButton* BtnCopiar;
    QPushButton* BtnRestaurar;
    QTableWidget* GrdCopias;

private:
    TAgendaCopia Agenda() const;
    TContexto& FContexto;
};

// The daily copy on the workstation chosen for it: checked every minute while the
// program runs, made on a connection of its own.
class TCopiaDiaria : public QObject {
    Q_OBJECT
public:
    TCopiaDiaria(TContexto& contexto, QObject* parent);
    void Verificar();

private:
    TContexto& FContexto;
    QTimer FTimer;
    bool FCopiando = false;
};
