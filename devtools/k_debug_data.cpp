// Working lists from which riddle entries were prepared. Only the generators' callers use
// them; they are short samples of each form, extended by hand when a new batch is prepared.

#include <map>

#include "devtools/k_debug_generators.h"

namespace riddle::debug_data {

namespace {

using Lists = std::map<std::string, std::vector<std::string>, std::less<>>;

const std::vector<std::string>& find(const Lists& lists, std::string_view language) {
    static const std::vector<std::string> none;
    auto it = lists.find(language);
    return it == lists.end() ? none : it->second;
}

}  // namespace

const std::vector<std::string>& filmKeys() {
    static const std::vector<std::string> keys = {
        "lanternharbour",     "thelastferry", "ninewinters",     "copperfox",
        "themidnightorchard", "paperkites",   "seventhtide",     "thesilentgarden",
        "hollowcrown",        "emberroad",    "glasslighthouse", "thewanderingclock",
    };
    return keys;
}

const std::vector<std::string>& filmTitles() {
    static const std::vector<std::string> titles = {
        "lantern harbour",      "the last ferry", "nine winters",     "copper fox",
        "the midnight orchard", "paper kites",    "seventh tide",     "the silent garden",
        "hollow crown",         "ember road",     "glass lighthouse", "the wandering clock",
    };
    return titles;
}

const std::vector<std::string>& pictureCredits() {
    static const std::vector<std::string> lines = [] {
        const char* photographers[] = {"Mira Holt", "Jonas Brink", "Ada Lund", "Pelle Sandberg"};
        const char* sites[] = {"photos.example", "stills.example", "frames.example", "gallery.example"};
        std::vector<std::string> out;
        std::size_t n = 0;
        for (const auto& key : filmKeys()) {
            std::string line = key;
            for (int pair = 0; pair < 4; ++pair, ++n)
                line += std::string("\t") + photographers[n % 4] + "\t" + sites[(n / 4) % 4];
            out.push_back(line);
        }
        return out;
    }();
    return lines;
}

const std::vector<std::string>& celebrityLanguages() {
    static const std::vector<std::string> codes = {"en", "da", "de", "es", "fr", "nl", "no", "sv"};
    return codes;
}

const std::vector<std::string>& celebrityLines(std::string_view language) {
    // Key, name (the answer), clue, extra clue; [[[...]]] marks a field to be checked again.
    static const Lists lists = {
        {"en",
         {
             "c1\trobin hood\tHe robbed the rich to give to the poor.\tHe lived in Sherwood Forest.",
             "c2\tsherlock holmes\tA detective with a pipe and a violin.\t[[[He lived at 221B Baker "
             "Street.]]]",
             "c3\tcinderella\tShe lost a glass slipper at the ball.\tHer coach was a pumpkin.",
             "c4\tsanta claus\tHe brings presents on Christmas Eve.\tHis sleigh is pulled by reindeer.",
             "c5\tpinocchio\tHis nose grows when he lies.\tHe was carved from wood.",
             "c6\t[[[dracula]]]\tA count who sleeps in a coffin.\tHe fears garlic.",
         }},
        {"da",
         {
             "c1\trobin hood\tHan stjal fra de rige og gav til de fattige.\tHan boede i Sherwood-skoven.",
             "c2\tsherlock holmes\tEn detektiv med pibe og violin.\t[[[Han boede i Baker Street 221B.]]]",
             "c3\taskepot\tHun tabte en glassko ved ballet.\tHendes karet var et græskar.",
             "c4\tjulemanden\tHan kommer med gaver juleaften.\tHans kane trækkes af rensdyr.",
             "c5\tpinocchio\tHans næse vokser, når han lyver.\tHan er skåret af træ.",
             "c6\t[[[dracula]]]\tEn greve, der sover i en kiste.\tHan frygter hvidløg.",
         }},
        {"de",
         {
             "c1\trobin hood\tEr bestahl die Reichen und gab den Armen.\tEr lebte im Sherwood Forest.",
             "c2\tsherlock holmes\tEin Detektiv mit Pfeife und Geige.\t[[[Er wohnte in der Baker Street "
             "221B.]]]",
             "c3\taschenputtel\tSie verlor einen Schuh auf dem Ball.\tTauben halfen ihr beim Linsenlesen.",
             "c4\tweihnachtsmann\tEr bringt an Heiligabend Geschenke.\tSein Schlitten wird von Rentieren "
             "gezogen.",
             "c5\tpinocchio\tSeine Nase wächst, wenn er lügt.\tEr wurde aus Holz geschnitzt.",
             "c6\t[[[dracula]]]\tEin Graf, der in einem Sarg schläft.\tEr fürchtet Knoblauch.",
         }},
        {"es",
         {
             "c1\trobin hood\tRobaba a los ricos para dárselo a los pobres.\tVivía en el bosque de Sherwood.",
             "c2\tsherlock holmes\tUn detective con pipa y violín.\t[[[Vivía en el 221B de Baker Street.]]]",
             "c3\tcenicienta\tPerdió un zapato de cristal en el baile.\tSu carroza era una calabaza.",
             "c4\tpapá noel\tTrae regalos en Nochebuena.\tSu trineo lo tiran renos.",
             "c5\tpinocho\tLe crece la nariz cuando miente.\tEstá tallado en madera.",
             "c6\t[[[drácula]]]\tUn conde que duerme en un ataúd.\tLe teme al ajo.",
         }},
        {"fr",
         {
             "c1\trobin des bois\tIl volait les riches pour donner aux pauvres.\tIl vivait dans la forêt de "
             "Sherwood.",
             "c2\tsherlock holmes\tUn détective avec une pipe et un violon.\t[[[Il habitait au 221B Baker "
             "Street.]]]",
             "c3\tcendrillon\tElle a perdu une pantoufle de verre au bal.\tSon carrosse était une "
             "citrouille.",
             "c4\tpère noël\tIl apporte des cadeaux la nuit de Noël.\tSon traîneau est tiré par des rennes.",
             "c5\tpinocchio\tSon nez s'allonge quand il ment.\tIl a été taillé dans du bois.",
             "c6\t[[[dracula]]]\tUn comte qui dort dans un cercueil.\tIl craint l'ail.",
         }},
        {"nl",
         {
             "c1\trobin hood\tHij beroofde de rijken om de armen te geven.\tHij woonde in Sherwood Forest.",
             "c2\tsherlock holmes\tEen detective met een pijp en een viool.\t[[[Hij woonde op Baker Street "
             "221B.]]]",
             "c3\tassepoester\tZe verloor een glazen muiltje op het bal.\tHaar koets was een pompoen.",
             "c4\tkerstman\tHij brengt cadeaus op kerstavond.\tZijn slee wordt getrokken door rendieren.",
             "c5\tpinokkio\tZijn neus groeit als hij liegt.\tHij is uit hout gesneden.",
             "c6\t[[[dracula]]]\tEen graaf die in een doodskist slaapt.\tHij is bang voor knoflook.",
         }},
        {"no",
         {
             "c1\trobin hood\tHan stjal fra de rike og ga til de fattige.\tHan bodde i Sherwood-skogen.",
             "c2\tsherlock holmes\tEn detektiv med pipe og fiolin.\t[[[Han bodde i Baker Street 221B.]]]",
             "c3\taskepott\tHun mistet en glassko på ballet.\tVognen hennes var et gresskar.",
             "c4\tjulenissen\tHan kommer med gaver på julaften.\tSleden hans trekkes av reinsdyr.",
             "c5\tpinocchio\tNesen hans vokser når han lyver.\tHan er skåret ut av tre.",
             "c6\t[[[dracula]]]\tEn greve som sover i en kiste.\tHan er redd for hvitløk.",
         }},
        {"sv",
         {
             "c1\trobin hood\tHan stal från de rika och gav till de fattiga.\tHan bodde i Sherwoodskogen.",
             "c2\tsherlock holmes\tEn detektiv med pipa och fiol.\t[[[Han bodde på Baker Street 221B.]]]",
             "c3\taskungen\tHon tappade en glasko på balen.\tHennes vagn var en pumpa.",
             "c4\tjultomten\tHan kommer med julklappar på julafton.\tHans släde dras av renar.",
             "c5\tpinocchio\tHans näsa växer när han ljuger.\tHan är snidad av trä.",
             "c6\t[[[dracula]]]\tEn greve som sover i en kista.\tHan är rädd för vitlök.",
         }},
    };
    return find(lists, language);
}

const std::vector<std::string>& riddleLines(std::string_view language) {
    // Keys count down, as each batch was numbered from its newest line.
    static const Lists lists = {
        {"en",
         {
             "new_397\tcandle\tI grow shorter the longer I stand. What am I?",
             "new_396\techo\tI answer you from the mountains without a mouth. What am I?",
             "new_395\tumbrella\tI open up when the sky starts to cry. What am I?",
             "new_394\tice cream\tI am cold and sweet and melt in the summer sun. What am I?",
             "new_393\tshadow\tI follow you all day but vanish in the dark. What am I?",
         }},
        {"sv",
         {
             "new_5\tljus\tJag blir kortare ju längre jag står. Vad är jag?",
             "new_4\tparaply\tJag öppnar mig när himlen gråter. Vad är jag?",
             "new_3\tskugga\tJag följer dig hela dagen men försvinner i mörkret. Vad är jag?",
             "new_2\tglass\tJag är kall och söt och smälter i sommarsolen. Vad är jag?",
             "new_1\tnyckel\tJag öppnar dörrar men har inga händer. Vad är jag?",
         }},
        {"da",
         {
             "new_5\tstearinlys\tJeg bliver kortere, jo længere jeg står. Hvad er jeg?",
             "new_4\tparaply\tJeg åbner mig, når himlen græder. Hvad er jeg?",
             "new_3\tskygge\tJeg følger dig hele dagen, men forsvinder i mørket. Hvad er jeg?",
             "new_2\tis\tJeg er kold og sød og smelter i sommersolen. Hvad er jeg?",
             "new_1\tnøgle\tJeg åbner døre, men har ingen hænder. Hvad er jeg?",
         }},
    };
    return find(lists, language);
}

}  // namespace riddle::debug_data
