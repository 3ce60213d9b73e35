/*
 * Supplier registry with a search tab and a record tab. The search grid is filled from
 * FFornecedores using the text, status and match-type filters. EditarRegistro either loads a grid
 * row into the record tab or, when Tag is 1 to 3, hands the row back to the caller and closes.
 * FOrdem ties the record tab to the row being edited, with -1 meaning a new one, and Gravar
 * refreshes it from the save result. Enter in the postal code starts a TCep lookup, and
 * PreencherEndereco writes the returned address into the fields.
 */
#include "U_Fornecedor.h"
#include "platform/ui/uEdicao.h"

#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/http/uCep.h"
#include "platform/ui/uDialogos.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace {
// State abbreviations offered by cbox_estado. EditarRegistro and PreencherEndereco select an entry
// with findText, so a stored or returned value missing from this list leaves the combo at index
// -1.
const QStringList Estados{QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
                          QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
                          QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
                          QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
                          QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
                          QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
                          QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO")};
// Qt mask of five digits, a literal dash and three digits, with '_' drawn in empty positions.
const QString MascaraCep = QStringLiteral("00000-000;_");
} // namespace

QString TF_Fornecedor::MascaraDocumento(const QString& pessoa)
{
    // Only "F" gets the CPF mask; any other value, including an empty one, gets the second mask.
    return pessoa == u"F" ? QStringLiteral("000.000.000-00;_") : QStringLiteral("00.000.000.0000-00;_");
}

TF_Fornecedor::TF_Fornecedor(TContexto contexto, QWidget* parent)
    : TF_Padrao(contexto, QStringLiteral("Fornecedor"), parent)
    , FFornecedores(contexto.Conexao, contexto.Sessao)
    , FCep(new TCep(this))
{
    setObjectName(QStringLiteral("TF_Fornecedor"));
    setWindowTitle(QStringLiteral("Fornecedor"));
    // Search is built before the record tab; both fill widgets that the base class has already
    // created.
    MontarPesquisa();
    MontarCadastro();
    resize(900, 640);
}

void TF_Fornecedor::MontarPesquisa()
{
    CBoxTipoFiltro = new QComboBox(Tab_Pesquisa);
    CBoxTipoFiltro->setObjectName(QStringLiteral("CBoxTipoFiltro"));
    CBoxTipoFiltro->addItems({QStringLiteral("Contendo"), QStringLiteral("Iniciado")});
    CBoxStatus = new QComboBox(Tab_Pesquisa);
    CBoxStatus->setObjectName(QStringLiteral("CBoxStatus"));
    CBoxStatus->addItems({QStringLiteral("Todos"), QStringLiteral("Ativos"), QStringLiteral("Inativo")});
    CBoxStatus->setCurrentText(QStringLiteral("Ativos"));
    edt_Pesquisar->setMaxLength(50);
    edt_Pesquisar->setPlaceholderText(QStringLiteral("Buscar por: Código, Nome"));
    // Beside the search text, in the base's search bar.
    if (auto* pesquisa = qobject_cast<QVBoxLayout*>(Tab_Pesquisa->layout()))
        if (auto* barra = qobject_cast<QHBoxLayout*>(pesquisa->itemAt(0)->layout())) {
            barra->insertWidget(1, CBoxTipoFiltro);
            barra->insertWidget(2, CBoxStatus);
        }
    connect(edt_Pesquisar, &QLineEdit::returnPressed, this, [this] {
        // Enter in the search text moves focus to the grid only when it holds rows, so an empty
        // result leaves the cursor in the text.
        if (Grade->Linhas() > 0)
            DBGridPesquisa->setFocus();
    });

    using T = TColunaGrade::TTipo;
    // Rows are later read by these field names through Grade->Texto, so renaming a field here
    // breaks EditarRegistro. Ordem has no width because it is hidden below.
    Grade->DefinirColunas({{QStringLiteral("Ordem"), QStringLiteral("Ordem"), T::Inteiro},
                           {QStringLiteral("Data_Cadastro"), QStringLiteral("Cadastrado em"), T::DataHora, 155},
                           {QStringLiteral("Codigo"), QStringLiteral("Código"), T::Inteiro, 60},
                           {QStringLiteral("Nome"), QStringLiteral("Nome"), T::Texto, 240},
                           {QStringLiteral("Fantasia"), QStringLiteral("Fantasia"), T::Texto, 180},
                           {QStringLiteral("Pessoa"), QStringLiteral("Pessoa"), T::Texto, 55},
                           {QStringLiteral("CPF_CNPJ"), QStringLiteral("CPF/CNPJ"), T::Texto, 135},
                           {QStringLiteral("Inscricao_RG"), QStringLiteral("Inscrição/RG"), T::Texto, 110},
                           {QStringLiteral("Fone"), QStringLiteral("Fone"), T::Texto, 110},
                           {QStringLiteral("Whatsapp"), QStringLiteral("Whatsapp"), T::Texto, 110},
                           {QStringLiteral("Cep"), QStringLiteral("Cep"), T::Texto, 80},
                           {QStringLiteral("Endereco"), QStringLiteral("Endereço"), T::Texto, 200},
                           {QStringLiteral("Numero"), QStringLiteral("Número"), T::Texto, 60},
                           {QStringLiteral("Bairro"), QStringLiteral("Bairro"), T::Texto, 140},
                           {QStringLiteral("Cidade"), QStringLiteral("Cidade"), T::Texto, 140},
                           {QStringLiteral("Estado"), QStringLiteral("Estado"), T::Texto, 55},
                           {QStringLiteral("Email"), QStringLiteral("E-mail"), T::Texto, 180},
                           {QStringLiteral("Chave_Pix"), QStringLiteral("Chave Pix"), T::Texto, 180},
                           {QStringLiteral("Observacao"), QStringLiteral("Observação"), T::Texto, 250},
                           {QStringLiteral("Inativo"), QStringLiteral("Status"), T::Status, 60}});
    // The Ordem column is kept only for Grade->OrdemDaLinha, which EditarRegistro uses for the
    // record key.
    DBGridPesquisa->setColumnHidden(0, true);
    Grade->PersistirLayout(ArquivoLayout(QStringLiteral("Fornecedor")));
}

void TF_Fornecedor::MontarCadastro()
{
    // A maximum of 0 leaves the length unlimited. The masked fields use this, since their mask
    // fixes the length.
    auto edit = [this](const char* nome, int maximo) {
        auto* e = new QLineEdit(Tab_Cadastro);
        e->setObjectName(QString::fromLatin1(nome));
        if (maximo > 0)
            e->setMaxLength(maximo);
        return e;
    };
    auto digitos = [](QLineEdit* e) {
        // Digits only, with empty text accepted. The validator is parented to the edit, so it is
        // deleted along with the edit.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    };

    edt_id = edit("edt_id", 10);
    edt_id->setReadOnly(true);
    edt_id->setMaximumWidth(100);
    Lbl_Data_Cadastro = new QLabel(Tab_Cadastro);
    Lbl_Data_Cadastro->setObjectName(QStringLiteral("Lbl_Data_Cadastro"));
    edt_nome = edit("edt_nome", 50);
    ForcarMaiusculas(edt_nome);
    edt_fantasia = edit("edt_fantasia", 50);
    ForcarMaiusculas(edt_fantasia);
    CBoxPessoa = new QComboBox(Tab_Cadastro);
    CBoxPessoa->setObjectName(QStringLiteral("CBoxPessoa"));
    CBoxPessoa->addItems({QStringLiteral("F"), QStringLiteral("J")});
    Medt_CPF_CNPJ = edit("Medt_CPF_CNPJ", 0);
    edt_inscricao_rg = edit("edt_inscricao_rg", 20);
    edt_telefone = edit("edt_telefone", 25);
    digitos(edt_telefone);
    edt_whatsapp = edit("edt_whatsapp", 25);
    digitos(edt_whatsapp);
    MEdt_Cep = edit("MEdt_Cep", 0);
    MEdt_Cep->setInputMask(MascaraCep);
    MEdt_Cep->setToolTip(QStringLiteral("Pressione Enter para busca o endereço"));
    MEdt_Cep->setMaximumWidth(110);
    edt_endereco = edit("edt_endereco", 70);
    ForcarMaiusculas(edt_endereco);
    edt_numero = edit("edt_numero", 10);
    edt_bairro = edit("edt_bairro", 30);
    edt_cidade = edit("edt_cidade", 40);
    cbox_estado = new QComboBox(Tab_Cadastro);
    cbox_estado->setObjectName(QStringLiteral("cbox_estado"));
    cbox_estado->addItems(Estados);
    cbox_estado->setCurrentIndex(-1);
    edt_email = edit("edt_email", 40);
    edt_chave_pix = edit("edt_chave_pix", 40);
    mm_Observacao = new QPlainTextEdit(Tab_Cadastro);
    mm_Observacao->setObjectName(QStringLiteral("mm_Observacao"));
    mm_Observacao->setMaximumHeight(70);
    // At most 200 characters, as the column.
    connect(mm_Observacao, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = mm_Observacao->toPlainText();
        if (t.size() > 200) {
            mm_Observacao->setPlainText(t.left(200));
            mm_Observacao->moveCursor(QTextCursor::End);
        }
    });

    // The document mask follows the person type: "F" gets the CPF mask and "J" the other one.
    connect(CBoxPessoa, &QComboBox::currentTextChanged, this,
            [this](const QString& pessoa) { Medt_CPF_CNPJ->setInputMask(MascaraDocumento(pessoa)); });
    // addItems made "F" current, so choosing "J" here fires the handler above. A new supplier
    // therefore starts as a legal entity.
    CBoxPessoa->setCurrentText(QStringLiteral("J"));
    Medt_CPF_CNPJ->setInputMask(MascaraDocumento(QStringLiteral("J")));
    // The postal-code lookup runs inside Acao, as the buttons' handlers do.
    connect(MEdt_Cep, &QLineEdit::returnPressed, this, [this] { Acao([this] { BuscarCep(); }); });
    // Lets eventFilter catch Backspace and Delete in the postal code.
    MEdt_Cep->installEventFilter(this);

    // Four columns: captions in 0 and 2, fields in 1 and 3. Wide fields span columns 1 to 3.
    // Columns 1 and 3 are stretched so the fields take any extra width.
    auto* grade = new QGridLayout;
    auto rotulo = [this](const QString& texto) { return new QLabel(texto, Tab_Cadastro); };
    int l = 0;
    grade->addWidget(rotulo(QStringLiteral("Código")), l, 0);
    grade->addWidget(edt_id, l, 1);
    grade->addWidget(rotulo(QStringLiteral("Data Cadastro")), l, 2);
    grade->addWidget(Lbl_Data_Cadastro, l, 3);
    ++l;
    grade->addWidget(rotulo(QStringLiteral("Nome")), l, 0);
    grade->addWidget(edt_nome, l, 1, 1, 3);
    ++l;
    grade->addWidget(rotulo(QStringLiteral("Fantasia")), l, 0);
    grade->addWidget(edt_fantasia, l, 1, 1, 3);
    ++l;
    grade->addWidget(rotulo(QStringLiteral("Pessoa")), l, 0);
    grade->addWidget(CBoxPessoa, l, 1);
    grade->addWidget(rotulo(QStringLiteral("CPF/CNPJ")), l, 2);
    grade->addWidget(Medt_CPF_CNPJ, l, 3);
    ++l;
    grade->addWidget(rotulo(QStringLiteral("Inscrição/RG")), l, 0);
    grade->addWidget(edt_inscricao_rg, l, 1);
    grade->addWidget(rotulo(QStringLiteral("Telefone")), l, 2);
    grade->addWidget(edt_telefone, l, 3);
    ++l;
    grade->addWidget(rotulo(QStringLiteral("Whatsapp")), l, 0);
    grade->addWidget(edt_whatsapp, l, 1);
    grade->addWidget(rotulo(QStringLiteral("Cep")), l, 2);
    grade->addWidget(MEdt_Cep, l, 3);
    ++l;
    grade->addWidget(rotulo(QStringLiteral("Endereço")), l, 0);
    grade->addWidget(edt_endereco, l, 1);
    grade->addWidget(rotulo(QStringLiteral("Número")), l, 2);
    grade->addWidget(edt_numero, l, 3);
    ++l;
    grade->addWidget(rotulo(QStringLiteral("Bairro")), l, 0);
    grade->addWidget(edt_bairro, l, 1);
    grade->addWidget(rotulo(QStringLiteral("Cidade")), l, 2);
    grade->addWidget(edt_cidade, l, 3);
    ++l;
    grade->addWidget(rotulo(QStringLiteral("Estado")), l, 0);
    grade->addWidget(cbox_estado, l, 1);
    grade->addWidget(rotulo(QStringLiteral("E-mail")), l, 2);
    grade->addWidget(edt_email, l, 3);
    ++l;
    grade->addWidget(rotulo(QStringLiteral("Chave Pix")), l, 0);
    grade->addWidget(edt_chave_pix, l, 1, 1, 3);
    ++l;
    grade->addWidget(rotulo(QStringLiteral("Observação")), l, 0);
    grade->addWidget(mm_Observacao, l, 1, 1, 3);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    LayoutCadastro->addLayout(grade);
    // The base's status group box sits under the grid; Novo hides it and EditarRegistro and Gravar
    // show it.
    LayoutCadastro->addWidget(GpBoxStatus);
    LayoutCadastro->addStretch();

    auto* botoes = new QHBoxLayout;
    BtnNovo = new QPushButton(QStringLiteral("Novo"), Tab_Cadastro);
    BtnNovo->setObjectName(QStringLiteral("BtnNovo"));
    // The caption switches between "Gravar Novo" and "Gravar Edição" to match FOrdem.
    BtnGravar = new QPushButton(QStringLiteral("Gravar Novo"), Tab_Cadastro);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    botoes->addStretch();
    botoes->addWidget(BtnNovo);
    botoes->addWidget(BtnGravar);
    LayoutCadastro->addLayout(botoes);
    connect(BtnNovo, &QPushButton::clicked, this, [this] { Acao([this] { Novo(); }); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { Acao([this] { Gravar(); }); });
}

void TF_Fornecedor::Pesquisar()
{
    const QString status = CBoxStatus->currentText();
    const TStatusPesquisa filtro = status == u"Ativos"    ? TStatusPesquisa::Ativos
                                   : status == u"Inativo" ? TStatusPesquisa::Inativos
                                                          : TStatusPesquisa::Todos;
    // The last argument is true for "Iniciado" and false for "Contendo".
    TConsulta q = FFornecedores.Pesquisar(edt_Pesquisar->text(), filtro,
                                          CBoxTipoFiltro->currentText() == u"Iniciado");
    Grade->Preencher(q);
}

void TF_Fornecedor::NovoRegistro()
{
    // Refusal returns to the search tab, warns, and leaves by throwing TAbortoSilencioso, so Novo
    // never runs.
    if (!FContexto.Sessao.FCadastraPaciente_Perfil) {
        PgCtrlPrincipal->setCurrentWidget(Tab_Pesquisa);
        Dialogos().Aviso(QStringLiteral("Sem permissão para esse recurso!"));
        throw TAbortoSilencioso();
    }
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    // The search text seeds the name, uppercased and cut to the name field's 50 characters. Novo
    // does not clear edt_nome, so this value survives.
    edt_nome->setText(edt_Pesquisar->text().toUpper().left(50));
    Novo();
}

void TF_Fornecedor::Novo()
{
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    // -1 marks the form as holding a new supplier; Gravar copies it into TFornecedor::Ordem.
    FOrdem = -1;
    // Every field except edt_nome and CBoxPessoa is cleared, so the name and person type keep
    // their last values.
    for (QLineEdit* e : {edt_id, edt_fantasia, Medt_CPF_CNPJ, edt_telefone, edt_whatsapp, edt_inscricao_rg, MEdt_Cep,
                         edt_endereco, edt_numero, edt_bairro, edt_cidade, edt_email, edt_chave_pix})
        e->clear();
    Lbl_Data_Cadastro->clear();
    cbox_estado->setCurrentIndex(-1);
    mm_Observacao->clear();
    // The remembered postal code is forgotten, so the next BuscarCep compares against an empty
    // one.
    FCEPAtual.clear();
    EsconderStatus();
    edt_nome->setFocus();
}

void TF_Fornecedor::Devolver(const QString& codigo, const QString& nome, int ordem)
{
    // DevolverEscolha receives the code, name and row order before the picker closes.
    DevolverEscolha(codigo, nome, ordem);
    close();
}

void TF_Fornecedor::EditarRegistro(int linha)
{
    // A row index outside the grid is ignored.
    if (linha < 0 || linha >= Grade->Linhas())
        return;
    auto texto = [&](const char* campo) { return Grade->Texto(linha, QString::fromLatin1(campo)); };
    // In picker modes 1 to 3, choosing a row returns it to the caller and closes instead of
    // opening it for editing.
    if (Tag() >= 1 && Tag() <= 3) {
        Devolver(texto("Codigo"), texto("Nome"), Grade->OrdemDaLinha(linha));
        return;
    }
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    // The row's Ordem becomes the key that Gravar sends, so the save edits this supplier.
    FOrdem = Grade->OrdemDaLinha(linha);
    edt_id->setText(texto("Codigo"));
    Lbl_Data_Cadastro->setText(texto("Data_Cadastro"));
    edt_nome->setText(texto("Nome"));
    edt_fantasia->setText(texto("Fantasia"));
    // The person type first: it sets the document's mask.
    CBoxPessoa->setCurrentText(texto("Pessoa") == u"F" ? QStringLiteral("F") : QStringLiteral("J"));
    // Only the digits are written, so they fill the mask set by the person type just above.
    Medt_CPF_CNPJ->setText(CadastroFinanceiro::Digitos(texto("CPF_CNPJ")));
    edt_inscricao_rg->setText(texto("Inscricao_RG"));
    edt_telefone->setText(texto("Fone"));
    edt_whatsapp->setText(texto("Whatsapp"));
    // FCEPAtual holds the loaded postal code. BuscarCep passes it to DeveBuscarCep together with
    // the current address fields.
    FCEPAtual = CadastroFinanceiro::Digitos(texto("Cep"));
    MEdt_Cep->setText(FCEPAtual);
    edt_endereco->setText(texto("Endereco"));
    edt_numero->setText(texto("Numero"));
    edt_bairro->setText(texto("Bairro"));
    edt_cidade->setText(texto("Cidade"));
    // A state not found in the list gives index -1, which leaves the combo empty.
    cbox_estado->setCurrentIndex(cbox_estado->findText(texto("Estado")));
    edt_email->setText(texto("Email"));
    edt_chave_pix->setText(texto("Chave_Pix"));
    mm_Observacao->setPlainText(texto("Observacao"));
    // The status box reflects the Inativo column, which reads "Sim" for an inactive supplier.
    MostrarStatus(texto("Inativo") == u"Sim");
    BtnNovo->setFocus();
}

void TF_Fornecedor::Gravar()
{
    // The record is built from the fields as shown. Its Ordem is -1 for a new supplier, or the row
    // being edited.
    TFornecedor f;
    f.Ordem = FOrdem;
    f.Codigo = edt_id->text();
    // The name is uppercased again here, in case it was set by code.
    f.Nome = edt_nome->text().toUpper();
    f.Fantasia = edt_fantasia->text();
    f.Pessoa = CBoxPessoa->currentText();
    f.CPF_CNPJ = Medt_CPF_CNPJ->text();
    f.Inscricao_RG = edt_inscricao_rg->text();
    f.Fone = edt_telefone->text();
    f.Whatsapp = edt_whatsapp->text();
    f.Cep = MEdt_Cep->text();
    f.Endereco = edt_endereco->text();
    f.Numero = edt_numero->text();
    f.Bairro = edt_bairro->text();
    f.Cidade = edt_cidade->text();
    f.Estado = cbox_estado->currentText();
    f.Email = edt_email->text();
    f.Chave_Pix = edt_chave_pix->text();
    f.Observacao = mm_Observacao->toPlainText();
    f.Inativo = Inativo();
    const TGravacao g = FFornecedores.Gravar(f);
    // On refusal, focus goes to the widget whose object name equals g.Campo, which is why each
    // field is given an object name. TAbortoSilencioso then ends the action.
    if (!g) {
        Dialogos().Aviso(g.Mensagem);
        if (auto* w = findChild<QWidget*>(g.Campo))
            w->setFocus();
        throw TAbortoSilencioso();
    }
    // f still carries the Ordem from before the save, so this tells whether the record has just
    // been created.
    if (f.Novo()) {
        BtnGravar->setText(QStringLiteral("Gravar Edição"));
        MostrarStatus(false);
    }
    // From now on the form edits the saved record, so a second Gravar updates it rather than
    // inserting again.
    FOrdem = g.Ordem;
    edt_id->setText(QString::number(g.Codigo));
    // Modes 2 and 3 offer to return the saved supplier to the caller. Answering no throws, which
    // leaves the form open with the record already saved.
    if (Tag() == 2 || Tag() == 3) {
        if (!Dialogos().Pergunta(QStringLiteral("Retornar a tela anterior ?"), QStringLiteral("Atenção!")))
            throw TAbortoSilencioso();
        Devolver(QString::number(g.Codigo), f.Nome, g.Ordem);
        return;
    }
    if (Tag() == 0)
        BtnNovo->setFocus();
}

// --- postal code ----------------------------------------------------------------------------

void TF_Fornecedor::BuscarCep()
{
    // Only the digits of the masked text are compared and sent.
    const QString digitos = CadastroFinanceiro::Digitos(MEdt_Cep->text());
    if (!TFornecedores::DeveBuscarCep(digitos, FCEPAtual, edt_endereco->text(), edt_bairro->text()))
        return;
    // FCEPAtual is updated before the lookup starts, so it holds the code requested even when the
    // lookup then fails.
    FCEPAtual = digitos;
    FCep->Buscar(digitos, [this](const TResultadoCep& r) { PreencherEndereco(r); });
}

void TF_Fornecedor::PreencherEndereco(const TResultadoCep& r)
{
    // A failed lookup shows its error. A lookup that finds no address changes nothing and shows
    // nothing.
    if (r.Situacao == TResultadoCep::TSituacao::Falha) {
        Dialogos().Erro(r.Erro);
        return;
    }
    if (!r.Encontrado())
        return;
    // Each returned value is cut to its field's maximum length (70, 30 and 40 characters), because
    // setText does not apply maxLength.
    edt_endereco->setText(r.Endereco.Logradouro.left(edt_endereco->maxLength()));
    edt_bairro->setText(r.Endereco.Bairro.left(edt_bairro->maxLength()));
    // An empty state leaves the combo as it is; a state missing from the list clears it.
    if (!r.Endereco.Estado.isEmpty())
        cbox_estado->setCurrentIndex(cbox_estado->findText(r.Endereco.Estado));
    edt_cidade->setText(r.Endereco.Cidade.left(edt_cidade->maxLength()));
    // The street number is the one address field the lookup does not fill, so focus goes there.
    edt_numero->setFocus();
}

bool TF_Fornecedor::eventFilter(QObject* objeto, QEvent* evento)
{
    // Backspace or Delete in the postal code empties the whole field.
    if (objeto == MEdt_Cep && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Backspace || tecla == Qt::Key_Delete) {
            MEdt_Cep->clear();
            // Returning true consumes the key, so the mask never deletes just one character.
            return true;
        }
    }
    // Any other key or event goes on to the base class.
    return TF_Padrao::eventFilter(objeto, evento);
}
