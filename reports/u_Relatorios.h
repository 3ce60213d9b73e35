#pragma once

#include "app/uContexto.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class QWidget;
class TF_Visualizador;

// Printing stored templates from the screens. Each opens the preview (parent: `pai`);
// errors (a parameter the template lacks, bad data sources) are shown by message and
// nothing is previewed. Return the preview, or nullptr when nothing was shown.

// Makes sure the report store exists with its folders and default templates.
void PrepararRelatorios(TContexto& contexto);

// The main window's display: the template with that item_id (deleted ones show nothing,
// silently), with the session's Ordem_Unidade_Usuario, Nome_Unidade, Ordem_Usuario and
// Codigo_Usuario.
TF_Visualizador* ExibeRelatorio(TContexto& contexto, const QString& item_id, QWidget* pai = nullptr);

// The screens' hook: the live template `nome` of folder `pasta` with the screen's named
// parameters. None found: "Não foram encontrados relatórios no diretório especificado".
// Several with that name: their list (TF_EscolhaModelo) is shown and the one chosen prints
// later (nullptr now). A consultation's document (parameter Ordem_Consulta) shown on the
// screen is an "Imprimir" access in the context's log.
TF_Visualizador* ImprimirRelatorio(TContexto& contexto, const QString& pasta, const QString& nome,
                                   const QVariantMap& parametros, QWidget* pai = nullptr);

// Previews template bytes. `parametros` are the caller's (each must exist in the template);
// session values fill the template's Nome_Usuario, Nome_Micro, ... when the caller left
// them out, and parameters marked "perguntar" are asked through the dialogs.
TF_Visualizador* VisualizarRelatorio(TContexto& contexto, const QByteArray& modelo, const QVariantMap& parametros,
                                     QWidget* pai = nullptr);
