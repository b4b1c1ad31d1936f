/*
 * Builds the roff manual page and the bash and zsh completion scripts as strings, walking
 * Commands() in table order and taking option names and help from a CLI::App made for the purpose.
 * Each generator makes its own Table, looks up a command's part of the parser by name and has
 * optionsOf flatten its options into OptionDoc records. The outputs differ mainly in escaping:
 * roff for the manual page, zshText inside quoted zsh specs, and plain option names for bash. No
 * command line is parsed here.
 */
#include "batch/docs/batch_docs.h"

#include <sstream>
#include <vector>

#include "batch/batch_cli.h"

namespace zem::batch {

namespace {

struct OptionDoc {
    std::vector<std::string> names;  // "-o", "--output"
    std::string value;               // "OUT", empty for a flag
    std::string help;
};

// Keeps the order in which CLI11 returns the options and puts short names before long ones.
// ManPage depends on that when it looks for --help in names[1].
std::vector<OptionDoc> optionsOf(const CLI::App& app)
{
    std::vector<OptionDoc> docs;
    for (const CLI::Option* o : app.get_options()) {
        // An option that can be given by position is left out even if it has dashed names as well.
        if (o->get_positional())
            continue;
        OptionDoc d;
        for (const std::string& s : o->get_snames())
            d.names.push_back("-" + s);
        for (const std::string& l : o->get_lnames())
            d.names.push_back("--" + l);
        if (d.names.empty())
            continue;
        // CLI11 gives a flag a type size of 0. The empty value that results tells the generators
        // that the option takes no argument.
        d.value = o->get_type_size() != 0 ? o->get_type_name() : std::string();
        d.help = o->get_description();
        docs.push_back(std::move(d));
    }
    return docs;
}

// Text for roff: backslashes and hyphens escaped, no line starting with a
// control character.
std::string roff(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    std::string lines;
    std::istringstream in(out);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // The newline goes before each line but the first, so a final newline in the text is
        // dropped and the callers add their own.
        if (!first)
            lines += "\n";
        first = false;
        // A zero-width \& in front keeps roff from reading the line as a request: ".png files"
        // becomes "\&.png files".
        if (!line.empty() && (line[0] == '.' || line[0] == '\''))
            lines += "\\&";
        lines += line;
    }
    return lines;
}

// Joins the names with single blanks, as compgen -W expects them: "-o --output -h --help".
std::string shellWords(const std::vector<OptionDoc>& opts)
{
    std::string w;
    for (const OptionDoc& o : opts)
        for (const std::string& n : o.names)
            w += (w.empty() ? "" : " ") + n;
    return w;
}

// Single quotes for zsh's _arguments descriptions.
std::string zshText(const std::string& s)
{
    std::string out;
    for (char c : s) {
        // A quote can't be escaped inside a single-quoted word, so the word is closed, an escaped
        // quote added and the word reopened: it's becomes it'\''s. Brackets and colons get a
        // backslash because they separate the parts of a spec.
        if (c == '\'')
            out += "'\\''";
        else if (c == '[' || c == ']' || c == ':')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

// args must stay declared before app: the initializer of app uses it, and members are destroyed in
// reverse order, so the parser goes first.
struct Table {
    Args args;
    std::unique_ptr<CLI::App> app = MakeApp(args);

    const CLI::App* sub(const std::string& name) const
    {
        // The empty filter makes CLI11 return all defined subcommands; without an argument it
        // would return only those met while parsing.
        for (const CLI::App* s : app->get_subcommands({}))
            if (s->get_name() == name)
                return s;
        return nullptr;
    }
};

}  // namespace

std::string ManPage()
{
    Table t;
    std::ostringstream m;
    // The fixed text is escaped by hand and only inserted text goes through roff(), which would
    // otherwise break the macros' own backslashes.
    m << ".TH ZEM\\-BATCH 1 \"\" \"zem " << ZEM_VERSION << "\" \"User Commands\"\n"
      << ".SH NAME\nzem\\-batch \\- the zem lattice workbench's commands on the terminal\n"
      << ".SH SYNOPSIS\n.B zem\\-batch\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR]\n"
      << ".SH DESCRIPTION\n"
      << roff(t.app->get_description()) << "\n"
      << ".SH GLOBAL OPTIONS\n";
    for (const OptionDoc& o : optionsOf(*t.app)) {
        // .TP takes the next line as the tag and what follows as its indented body, so names and
        // value share one line: "\-o, \-\-output \fIOUT\fR".
        m << ".TP\n.B ";
        for (std::size_t i = 0; i < o.names.size(); ++i)
            m << (i ? ", " : "") << roff(o.names[i]);
        if (!o.value.empty())
            m << " \\fI" << roff(o.value) << "\\fR";
        m << "\n" << roff(o.help) << "\n";
    }
    m << ".SH COMMANDS\n";
    for (const Command& c : Commands()) {
        const CLI::App* sub = t.sub(c.name);
        m << ".SS " << roff(c.name) << "\n"
          << roff(c.summary) << "\n.PP\n\\fBzem\\-batch\\fR " << roff(c.usage) << "\n";
        if (sub)
            for (const OptionDoc& o : optionsOf(*sub)) {
                // Leaves out the help option that would otherwise be repeated under each command.
                // The size test comes first so that names[1] exists.
                if (o.names.size() == 2 && o.names[1] == "--help")
                    continue;
                m << ".TP\n.B ";
                for (std::size_t i = 0; i < o.names.size(); ++i)
                    m << (i ? ", " : "") << roff(o.names[i]);
                if (!o.value.empty())
                    m << " \\fI" << roff(o.value) << "\\fR";
                m << "\n" << roff(o.help) << "\n";
            }
        m << ".PP\nExample:\n.RS\n.nf\n" << roff(c.example) << "\n.fi\n.RE\n";
    }
    m << ".SH NOTES\n.nf\n"
      << roff(t.app->get_footer()) << "\n.fi\n"
      << ".SH SEE ALSO\n.BR zem (1)\n";
    return m.str();
}

std::string BashCompletion()
{
    Table t;
    std::ostringstream b;
    std::string names;
    for (const Command& c : Commands())
        names += (names.empty() ? "" : " ") + std::string(c.name);
    const std::string global = shellWords(optionsOf(*t.app));
    // The script takes the first word before the cursor that is a command name; the blanks around
    // list and word make it match whole names only. The word being typed is not examined, so a
    // half-typed command still completes.
    b << "# bash completion for zem-batch, made from its command table\n"
      << "_zem_batch()\n{\n"
      << "    local cur=${COMP_WORDS[COMP_CWORD]} cmd= i w\n"
      << "    local commands='" << names << "'\n"
      << "    local global='" << global << "'\n"
      << "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
      << "        w=${COMP_WORDS[i]}\n"
      << "        case \" $commands \" in *\" $w \"*) cmd=$w; break ;; esac\n"
      << "    done\n"
      << "    if [[ -z $cmd ]]; then\n"
      << "        if [[ $cur == -* ]]; then\n"
      << "            COMPREPLY=($(compgen -W \"$global\" -- \"$cur\"))\n"
      << "        else\n"
      << "            COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
      << "        fi\n"
      << "        return\n"
      << "    fi\n"
      << "    local opts=\n"
      << "    case $cmd in\n";
    // A command without a parser part gets no branch; its opts stay empty and only the global
    // options are offered.
    for (const Command& c : Commands())
        if (const CLI::App* sub = t.sub(c.name))
            b << "        " << c.name << ") opts='" << shellWords(optionsOf(*sub)) << "' ;;\n";
    b << "    esac\n"
      << "    if [[ $cmd == help && $cur != -* ]]; then\n"
      << "        COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
      << "    elif [[ $cur == -* ]]; then\n"
      << "        COMPREPLY=($(compgen -W \"$opts $global\" -- \"$cur\"))\n"
      << "    else\n"
      << "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      << "    fi\n"
      << "}\n"
      << "complete -o filenames -o bashdefault -F _zem_batch zem-batch\n";
    return b.str();
}

std::string ZshCompletion()
{
    Table t;
    std::ostringstream z;
    // Each spec begins with a line continuation, so the result can be put straight after
    // "_arguments" or after another list of specs.
    auto specs = [](const std::vector<OptionDoc>& opts) {
        std::string s;
        for (const OptionDoc& o : opts) {
            const std::string help = zshText(o.help);
            const std::string arg = o.value.empty() ? "" : ":" + zshText(o.value) + ":_files";
            if (o.names.size() == 1) {
                s += " \\\n        '" + o.names[0] + "[" + help + "]" + arg + "'";
            } else {
                // Each name gets its own spec, led by the group of all names, so that zsh stops
                // offering --output once -o is given: '(-o --output)-o[help]:OUT:_files'.
                std::string group = "(";
                for (std::size_t i = 0; i < o.names.size(); ++i)
                    group += (i ? " " : "") + o.names[i];
                group += ")";
                for (const std::string& n : o.names)
                    s += " \\\n        '" + group + n + "[" + help + "]" + arg + "'";
            }
        }
        return s;
    };
    z << "#compdef zem-batch\n# zsh completion for zem-batch, made from its command table\n\n"
      << "_zem_batch() {\n"
      << "    local -a commands\n"
      << "    commands=(\n";
    for (const Command& c : Commands())
        z << "        '" << c.name << ":" << zshText(c.summary) << "'\n";
    // zsh counts words from 1 and the first is the program, hence the start at 2. The (I)
    // subscript gives 0 when no "name:summary" element matches the word.
    z << "    )\n"
      << "    local cmd= i\n"
      << "    for ((i = 2; i < CURRENT; i++)); do\n"
      << "        if (( ${commands[(I)${words[i]}:*]} )); then cmd=${words[i]}; break; fi\n"
      << "    done\n"
      << "    if [[ -z $cmd ]]; then\n"
      << "        _arguments" << specs(optionsOf(*t.app)) << " \\\n        '*::command:->cmd'\n"
      << "        [[ $state == cmd ]] && _describe 'command' commands\n"
      << "        return\n"
      << "    fi\n"
      << "    case $cmd in\n";
    for (const Command& c : Commands())
        if (const CLI::App* sub = t.sub(c.name)) {
            // The global options follow the command's own, so both are offered after the command
            // name.
            z << "    " << c.name << ")\n        _arguments" << specs(optionsOf(*sub)) << specs(optionsOf(*t.app));
            if (std::string(c.name) == "help")
                z << " \\\n        '1:command:(" <<
                    [&] {
                        std::string n;
                        for (const Command& d : Commands())
                            n += (n.empty() ? "" : " ") + std::string(d.name);
                        return n;
                    }()
                  << ")'";
            else
                z << " \\\n        '*:file:_files'";
            z << "\n        ;;\n";
        }
    // An autoloaded #compdef file is itself run as the completion function, so it has to call
    // _zem_batch to answer the first request.
    z << "    esac\n}\n\n_zem_batch \"$@\"\n";
    return z.str();
}

}  // namespace zem::batch
