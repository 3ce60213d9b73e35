#pragma once

#include "platform/scanner/uAquisicao.h"
#include "platform/scanner/uScanner.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>

// The scanner chooser: lists the scanners, scans with or without the options dialog
// on a worker thread (progress and "Cancelar"), and hands the pages over. Made once
// by the scanning screen and kept.
class TF_Digitalizar : public QDialog {
    Q_OBJECT
public:
    // `biblioteca`: the SANE library to load (tests name a missing one).
    explicit TF_Digitalizar(QWidget* parent = nullptr, const QString& biblioteca = QStringLiteral("sane"));
    ~TF_Digitalizar() override;

    void CarregarDispositivos();
    // "Scanear com Dialogo" / "Scanear sem Dialogo".
    void Scanear(bool comDialogo);
    bool Digitalizando() const { return FAquisicao && FAquisicao->Rodando(); }
    TScanner& Scanner() { return *FScanner; }

    // The options dialog; replaced by tests. Nothing when the user cancels.
    std::function<std::optional<QVariantMap>(const QList<TOpcaoScanner>&)> PerguntarOpcoes;

    QListWidget* ListDispositivos;
    QPushButton* BtnCarregarDispositivos;
    QPushButton* BtnScanearComDialogo;
    QPushButton* BtnScanearSemDialogo;
    QCheckBox* CkAlimentador;
    QProgressBar* PbProgresso;
    QPushButton* BtnCancelar;
    QLabel* LblSituacao;

signals:
    // Every page of one acquisition, in order (one page unless the feeder was chosen).
    void Digitalizado(const QList<QImage>& paginas);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Terminou(const QString& erro, bool cancelada);
    void Ocupado(bool ocupado);

    std::unique_ptr<TScanner> FScanner;
    TAquisicao* FAquisicao = nullptr;
    QList<QImage> FPaginas;
};

// Our options dialog, built from the device's own options.
std::optional<QVariantMap> DialogoOpcoesScanner(QWidget* pai, const QList<TOpcaoScanner>& opcoes);
