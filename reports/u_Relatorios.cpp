/*
 * Opens report previews for stored templates. ExibeRelatorio and ImprimirRelatorio find a template
 * and pass its bytes to VisualizarRelatorio. VisualizarRelatorio checks the caller's parameters,
 * adds session values the template defines and asks the user for the "perguntar" ones. It then
 * prepares a TMotorRelatorio and hands it to a TF_Visualizador. TErroRelatorio and TErroBanco
 * raised on the way are shown by Dialogos and give nullptr. DonoDaPrevia chooses the preview's
 * parent, so an open modal window does not block it.
 */
#include "u_Relatorios.h"

#include "U_EscolhaModelo.h"
#include "U_Visualizador.h"
#include "app/uLogAcesso.h"
#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "reports/uAcessosRelatorio.h"
#include "reports/uArmazemRelatorios.h"
#include "reports/uMotorRelatorio.h"
#include "schema/uGerenciadorTabela.h"

#include <QApplication>
#include <QListWidget>

namespace {

// Maps session fields to template parameter names. VisualizarRelatorio uses each entry only when
// the template defines a parameter of that name.
QVariantMap ParametrosSessao(const TParametrosSQL& s)
{
    return {{QStringLiteral("Ordem_Unidade_Usuario"), s.FOrdem_Unidade_Usuario},
            {QStringLiteral("Nome_Unidade"), s.FNome_Unidade},
            {QStringLiteral("Ordem_Usuario"), s.FOrdem_Usuario},
            {QStringLiteral("Codigo_Usuario"), s.FCodigo_Usuario},
            {QStringLiteral("Nome_Usuario"), s.FNome_Usuario},
            {QStringLiteral("Nome_Micro"), s.FNome_Micro}};
}

// A window opened from a modal one (the patient's history, say) must belong to it, or
// the modal window blocks every click on the preview.
QWidget* DonoDaPrevia(QWidget* pai)
{
    QWidget* modal = QApplication::activeModalWidget();
    // No modal window, or `pai` is the modal window itself: `pai` stays the parent.
    if (!modal || (pai && pai->window() == modal))
        return pai;
    // Walks up from `pai`, because `pai` may sit inside the modal window even when its window() is
    // another one.
    for (QWidget* w = pai; w; w = w->parentWidget())
        if (w == modal)
            return pai;
    // `pai` lies outside the modal window (or is null), so the modal window owns the preview. For
    // example, main window as `pai` while a history dialog is modal gives the dialog.
    return modal;
}
} // namespace

void PrepararRelatorios(TContexto& c)
{
    TArmazemRelatorios(c.Conexao).Preparar(TGerenciadorTabela::Compilada(QCoreApplication::applicationFilePath()));
}

TF_Visualizador* VisualizarRelatorio(TContexto& c, const QByteArray& bytes, const QVariantMap& entrada, QWidget* pai)
{
    try {
        TModeloRelatorio modelo = TModeloRelatorio::DeBytes(bytes);
        // Runs before the session values are added, so only the caller's own names must exist in
        // the template.
        TMotorRelatorio::ConferirParametros(modelo, entrada);
        QVariantMap parametros = entrada;
        const QVariantMap sessao = ParametrosSessao(c.Sessao);
        // A value the caller set wins over the session's. A session value is added only when
        // modelo.Parametro finds that name.
        for (auto it = sessao.cbegin(); it != sessao.cend(); ++it)
            if (modelo.Parametro(it.key()) && !parametros.contains(it.key()))
                parametros.insert(it.key(), it.value());
        for (const TParametroRelatorio& p : modelo.Parametros) {
            // Only parameters marked Perguntar and still without a value are asked.
            if (!p.Perguntar || parametros.contains(p.Nome))
                continue;
            QString inicial = p.Padrao;
            // Shows the default as its typed value: a date as dd/MM/yyyy, another non-null value
            // by toString, and otherwise the raw Padrao text.
            const QVariant v = TMotorRelatorio::ValorParametro(p, p.Padrao);
            if (v.metaType().id() == QMetaType::QDate)
                inicial = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else if (!v.isNull())
                inicial = v.toString();
            const auto resposta = Dialogos().Entrada(modelo.Nome, p.Rotulo.isEmpty() ? p.Nome : p.Rotulo, inicial);
            // Cancelling any question stops here: nothing is prepared, logged or shown.
            if (!resposta)
                return nullptr;
            // The answer is stored as typed; Preparar checks and converts it.
            parametros.insert(p.Nome, *resposta);
        }
        auto motor = std::make_unique<TMotorRelatorio>(c.Conexao, modelo, parametros);
        // Preparar throws TErroRelatorio or TErroBanco, which the handlers below show as a
        // message.
        motor->Preparar();
        // Showing a patient's record in a report is an access like opening it on a screen.
        if (c.Log)
            TAcessosRelatorio::De(*motor).Registrar(*c.Log, modelo.Nome);
        // The window takes ownership of the engine.
        auto* janela = new TF_Visualizador(std::move(motor), modelo.Nome, DonoDaPrevia(pai));
        janela->show();
        janela->raise();
        janela->activateWindow();
        return janela;
    } catch (const TErroRelatorio& e) {
        Dialogos().Erro(e.Mensagem());
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
    }
    return nullptr;
}

TF_Visualizador* ExibeRelatorio(TContexto& c, const QString& item_id, QWidget* pai)
{
    bool ok = false;
    // An item_id that is not a number shows nothing and no message.
    const int id = item_id.toInt(&ok);
    if (!ok)
        return nullptr;
    QByteArray modelo;
    try {
        modelo = TArmazemRelatorios(c.Conexao, c.Sessao).Template(id);
    } catch (const TErroRelatorio& e) {
        Dialogos().Erro(e.Mensagem());
        return nullptr;
    }
    // Empty bytes mean no template for that id, so nothing is shown.
    if (modelo.isEmpty())
        return nullptr;
    const QVariantMap sessao = ParametrosSessao(c.Sessao);
    QVariantMap parametros;
    // These four go in as caller parameters, so ConferirParametros requires the template to define
    // all four. Nome_Usuario and Nome_Micro can still come from the session in
    // VisualizarRelatorio.
    for (const char* nome : {"Ordem_Unidade_Usuario", "Nome_Unidade", "Ordem_Usuario", "Codigo_Usuario"})
        parametros.insert(QLatin1String(nome), sessao.value(QLatin1String(nome)));
    return VisualizarRelatorio(c, modelo, parametros, pai);
}

namespace {
// Errors from Template(id) are not caught here; they reach whoever called ImprimirItem.
TF_Visualizador* ImprimirItem(TContexto& c, int id, const QVariantMap& parametros, QWidget* pai)
{
    // The preview logs the patients it shows once their document is produced
    // (TAcessosRelatorio): a missing template or a refused parameter logs nothing.
    return VisualizarRelatorio(c, TArmazemRelatorios(c.Conexao).Template(id), parametros, pai);
}
} // namespace

TF_Visualizador* ImprimirRelatorio(TContexto& c, const QString& pasta, const QString& nome, const QVariantMap& parametros, QWidget* pai)
{
    try {
        // Prepared first, so the store and its folders exist before the lookup by name.
        PrepararRelatorios(c);
        const QList<TItemRelatorio> itens = TArmazemRelatorios(c.Conexao).ItensPorNome(pasta, nome);
        if (itens.isEmpty()) {
            Dialogos().Aviso(QStringLiteral("Não foram encontrados relatórios no diretório especificado"));
            return nullptr;
        }
        // Checked only once at least one template was found; an unknown name gets the warning
        // above without this check.
        TDireitosRelatorios(c.Sessao).ExigirImprimir(nome);
        if (itens.size() == 1)
            return ImprimirItem(c, itens.first().Id, parametros, pai);
        // Several share the name: the user chooses which one prints.
        auto* lista = new TF_EscolhaModelo(itens, DonoDaPrevia(pai));
        // Captures the context, the parameters and `pai` by value, since the choice arrives after
        // this function has returned. Using `lista` as the receiver ties the connection to the
        // list's life. The preview returned for the chosen item is not kept.
        QObject::connect(lista, &TF_EscolhaModelo::Escolhido, lista, [c, parametros, pai](int id) mutable {
            try {
                ImprimirItem(c, id, parametros, pai);
            } catch (const TErroBanco& e) {
                Dialogos().Erro(e.Mensagem());
            }
        });
        lista->open();
        lista->LBoxListaRelatorios->setFocus();
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
    } catch (const TErroRelatorio& e) {
        Dialogos().Erro(e.Mensagem());
    }
    // Also reached after the list was opened: the chosen report shows later, so nothing is
    // returned now.
    return nullptr;
}
