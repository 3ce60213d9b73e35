#pragma once

#include "app/uContexto.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <functional>

// "Grava Atualizações": publishes the program's executable into the database, signed
// with the publisher's key, and extracts a published file into a folder. Only for
// administrators.
class TFrmGravaAtualizacoes : public QWidget {
    Q_OBJECT
public:
    explicit TFrmGravaAtualizacoes(TContexto& contexto, QWidget* parent = nullptr);

    // "Busca Arquivo": asks for the executable and the signing key, then publishes.
    void BuscaArquivo();
    // "Extrair": saves the current row's file into a chosen folder.
    void Extrair();
    void CarregarGrade();

    // File choices, replaceable by tests; an empty text means cancelled.
    std::function<QString()> EscolherExecutavel;
    std::function<QString()> EscolherChave;
    std::function<QString(const QString& inicial)> EscolherPasta;
    // Opens a folder in the file browser.
    std::function<void(const QString& pasta)> AbrirPasta;

    QLabel* LblVersaoAtual;
    QTableWidget* DBGrid1;
    QPushButton* BtnBuscaArquivo;
    QPushButton* BtnExtrair;
    QCheckBox* CkAbrirPasta;
    // A deliberate return to an older version: signed as such, asked for again.
    QCheckBox* CkRetorno;
    QLabel* LblStatus;

private:
    TContexto& FContexto;
};
