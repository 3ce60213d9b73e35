/*
 * Service-unit window built on TF_Padrao: the constructor adds name, phone and colour fields to
 * the record tab and four columns to the search grid, whose colour column TPintorCor paints.
 * Pesquisar fills the grid from TUnidades, and NovoRegistro and EditarRegistro load the record
 * tab; for tags 1 to 4, EditarRegistro instead hands the chosen row back and closes. Gravar reads
 * its state from the caption of BtnGravar: "Gravar Novo" inserts, "Gravar Edição" updates the
 * Ordem kept in edt_nome's "Tag" property, and plain "Gravar" does nothing. Only DefinirCor
 * changes FCor, so the swatch always matches it.
 */
#include "U_UnidadesAtendimento.h"
#include "platform/ui/uEdicao.h"

#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "registry/uCorUnidade.h"

#include <QColorDialog>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>

namespace {


// The "Cor Padrão" cell shows only its colour; an empty text shows white.
class TPintorCor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The stored text is parsed the same way as on the record tab, so an unreadable value also
        // paints white; the cell gets only the fill and no text.
        const QColor cor = TCorUnidade::DeTexto(index.data().toString());
        painter->fillRect(option.rect, cor.isValid() ? cor : QColor(Qt::white));
    }
};

// Tags 1 to 4 are the picker modes; tag 0 and any other value behave as the registry.
bool EmModoPicker(int tag) { return tag >= 1 && tag <= 4; }

} // namespace

TF_UnidadesAtendimento::TF_UnidadesAtendimento(TContexto contexto, QWidget* parent)
    : TF_Padrao(contexto, QStringLiteral("Unidades de Atendimento"), parent),
      FUnidades(contexto.Conexao, contexto.Sessao)
{
    setObjectName(QStringLiteral("TF_UnidadesAtendimento"));
    setWindowTitle(QStringLiteral("Unidades de Atendimento"));
    // A cancelled dialog gives an invalid colour, so the current one is returned and cancelling
    // changes nothing.
    EscolherCor = [this](const QColor& atual) {
        const QColor c = QColorDialog::getColor(atual, this, QStringLiteral("Cor Padrão"));
        return c.isValid() ? c : atual;
    };

    auto* form = new QFormLayout;
    edt_nome = new QLineEdit(Tab_Cadastro);
    edt_nome->setObjectName(QStringLiteral("edt_nome"));
    edt_nome->setMaxLength(30);
    ForcarMaiusculas(edt_nome);
    edt_nome->setProperty("Tag", -1);
    EdtFone = new QLineEdit(Tab_Cadastro);
    EdtFone->setObjectName(QStringLiteral("EdtFone"));
    EdtFone->setMaxLength(25);
    PnlCor = new QLabel(Tab_Cadastro);
    PnlCor->setObjectName(QStringLiteral("PnlCor"));
    PnlCor->setToolTip(QStringLiteral("Clique 2x"));
    PnlCor->setFixedSize(120, 28);
    PnlCor->setFrameShape(QFrame::Box);
    PnlCor->setAutoFillBackground(true);
    // A label has no double-click signal, so the double click reaches eventFilter through this
    // filter.
    PnlCor->installEventFilter(this);
    form->addRow(QStringLiteral("Nome"), edt_nome);
    form->addRow(QStringLiteral("Fone"), EdtFone);
    form->addRow(QStringLiteral("Cor Padrão"), PnlCor);
    LayoutCadastro->addLayout(form);
    LayoutCadastro->addWidget(GpBoxStatus);
    LayoutCadastro->addStretch();
    MontarBotoesCadastro();

    using T = TColunaGrade::TTipo;
    Grade->DefinirColunas({{QStringLiteral("Nome"), QStringLiteral("Nome"), T::Texto, 240},
                           {QStringLiteral("Fone"), QStringLiteral("Fone"), T::Texto, 160},
                           {QStringLiteral("Cor"), QStringLiteral("Cor Padrão"), T::Texto, 120},
                           {QStringLiteral("Inativo"), QStringLiteral("Status"), T::Status, 60}});
    // Column 2 is the third column declared above, "Cor", so its cells show the colour instead of
    // the stored text.
    DBGridPesquisa->setItemDelegateForColumn(2, new TPintorCor(DBGridPesquisa));
    Grade->PersistirLayout(ArquivoLayout(QStringLiteral("Inidade_Atendimento")));
    DefinirCor(Qt::white);
}

void TF_UnidadesAtendimento::Pesquisar()
{
    TConsulta q = FUnidades.Pesquisar(edt_Pesquisar->text());
    Grade->Preencher(q);
}

void TF_UnidadesAtendimento::Limpar()
{
    edt_nome->setProperty("Tag", -1);
    edt_nome->clear();
    EdtFone->clear();
    DefinirCor(Qt::white);
    EsconderStatus();
}

void TF_UnidadesAtendimento::NovoRegistro()
{
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    Limpar();
    edt_nome->setFocus();
}

void TF_UnidadesAtendimento::EditarRegistro(int linha)
{
    if (linha < 0 || linha >= Grade->Linhas())
        return;
    const int ordem = Grade->OrdemDaLinha(linha);
    // In picker modes the row goes back to the caller with an empty code, the grid's name and its
    // Ordem, and the record tab is never opened.
    if (EmModoPicker(Tag())) {
        DevolverEscolha(QString(), Grade->Texto(linha, QStringLiteral("Nome")), ordem);
        close();
        return;
    }
    const auto unidade = FUnidades.Ler(ordem);
    // A row deleted since the search leaves the screen as it was.
    if (!unidade)
        return;
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    edt_nome->setProperty("Tag", unidade->Ordem);
    edt_nome->setText(unidade->Nome);
    EdtFone->setText(unidade->Fone);
    const QColor cor = TCorUnidade::DeTexto(unidade->Cor);
    DefinirCor(cor.isValid() ? cor : QColor(Qt::white));
    MostrarStatus(unidade->Inativo);
    edt_nome->setFocus();
}

void TF_UnidadesAtendimento::Gravar()
{
    // After a save nothing is on screen to save until "Novo" or "Editar".
    if (BtnGravar->text() == u"Gravar")
        return;
    TUnidades::TUnidade u;
    // Only the caption tells a new unit from an edited one; for an edit, the Ordem comes from the
    // Tag that EditarRegistro set.
    u.Ordem = BtnGravar->text() == u"Gravar Novo" ? -1 : edt_nome->property("Tag").toInt();
    u.Nome = edt_nome->text();
    u.Fone = EdtFone->text();
    u.Cor = TCorUnidade::ParaTexto(FCor);
    // A new unit is always saved as active, whatever the status box shows.
    u.Inativo = u.Ordem >= 0 && Inativo();
    if (const auto falha = TUnidades::Validar(u)) {
        Dialogos().Aviso(falha->Mensagem);
        // TFalha::Campo holds an objectName such as "edt_nome", so the matching child gets the
        // focus; when nothing matches, the focus does not move.
        if (auto* campo = findChild<QWidget*>(falha->Campo))
            campo->setFocus();
        return;
    }
    FUnidades.Gravar(u);
    // Setting the caption back before Limpar is what turns a second click on Gravar into a no-op.
    BtnGravar->setText(QStringLiteral("Gravar"));
    Limpar();
    PgCtrlPrincipal->setCurrentWidget(Tab_Pesquisa);
    Pesquisar();
    AtualizarTotal();
}

void TF_UnidadesAtendimento::DefinirCor(const QColor& cor)
{
    FCor = cor;
    QPalette p = PnlCor->palette();
    p.setColor(QPalette::Window, cor);
    PnlCor->setPalette(p);
}

bool TF_UnidadesAtendimento::eventFilter(QObject* objeto, QEvent* evento)
{
    // The double click is consumed even when EscolherCor is empty, so it never reaches the label.
    if (objeto == PnlCor && evento->type() == QEvent::MouseButtonDblClick) {
        if (EscolherCor)
            DefinirCor(EscolherCor(FCor));
        return true;
    }
    return TF_Padrao::eventFilter(objeto, evento);
}
