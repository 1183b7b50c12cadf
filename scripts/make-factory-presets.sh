#!/usr/bin/env bash
# Writes the factory presets, resources/presets/CATEGORY/NAME.plok, from the table below with the
# built plok tool, so that every value is one the plug-in's own apply rule made. Each row is
#   CATEGORY | NAME | ABOUT | NAME=VALUE; NAME=VALUE; ...
# (the assignments as plok's --set reads them; what a row leaves out keeps its default). An own
# rudiment is given the same way: "Text A=NOTATION; Per beat A=N" (and B) become plok's --text-a
# and --per-beat-a, so a row can type the rhythm itself where no library entry or blend says it.
# A notation in the table may not hold "|" or ";", which separate the table's fields.
# Usage: scripts/make-factory-presets.sh [PLOK] (default build/tools/plok)
set -euo pipefail
cd "$(dirname "$0")/.."
plok=${1:-build/tools/plok}
out=resources/presets

trim() { sed -e 's/^ *//' -e 's/ *$//' <<<"$1"; }

rm -rf "${out:?}"/*/
while IFS='|' read -r category name about sets; do
    [[ -z ${category// /} || $category == \#* ]] && continue
    category=$(trim "$category")
    name=$(trim "$name")
    about=$(trim "$about")
    args=()
    IFS=';' read -ra assignments <<<"$sets"
    for assignment in "${assignments[@]}"; do
        assignment=$(trim "$assignment")
        case $assignment in
        '') ;;
        "Text A="*) args+=(--text-a "${assignment#*=}") ;;
        "Per beat A="*) args+=(--per-beat-a "${assignment#*=}") ;;
        "Text B="*) args+=(--text-b "${assignment#*=}") ;;
        "Per beat B="*) args+=(--per-beat-b "${assignment#*=}") ;;
        *) args+=(--set "$assignment") ;;
        esac
    done
    mkdir -p "$out/$category"
    {
        "$plok" state "${args[@]}"
        echo "about $about"
    } >"$out/$category/$name.plok"
done <<'TABLE'
# Marching: the snare line's rudiments, accented, on the snare or the tenors.
Marching | Basel Reveille | A Basel street figure in 2/4: two drags into an accent, a four-stroke ruff filling each gap | Rudiment A=Tagwacht / Reveille Stroke; Rudiment B=4-Stroke Ruff; Blend=Graft
Marching | Flam Accent Cadence | Triplet eighths on the snare: two beats of flam accents, then two of Swiss Army triplets, accents loud and taps low | Rudiment A=Flam Accent; Rudiment B=Swiss Army Triplet; Blend=Chain; Accent vel=127; Tap vel=78
Marching | Paradiddle Street Beat | Sixteenths on the snare: two beats of paradiddles, then two of flam paradiddles, the accent leading each group | Rudiment A=Single Paradiddle; Rudiment B=Flam Paradiddle; Blend=Chain; Accent vel=124
Marching | Ratamacue Cadence | Sixteenths on the snare: a beat of Lesson 25, then a beat of ratamacue, a drag leading every accent | Rudiment A=Lesson 25; Rudiment B=Single Ratamacue; Blend=Splice
Marching | Swiss Triplet Run | Swiss Army triplets with Basel doublés running through them, flams in triplet eighths | Rudiment A=Swiss Army Triplet; Rudiment B=Doublé (Basel); Blend=Morph
Marching | Seventeen Stroke Roll-Off | The roll-off into the march, two bars: a seventeen-stroke roll, then two beats of flam taps | Rudiment A=Seventeen Stroke Roll; Rudiment B=Flam Tap; Blend=Chain
Marching | Tenor Sweeps | Flams and diddles sweeping between the high and low tenors, in sixteenths | Rudiment A=Pataflafla; Rudiment B=Cheese; Blend=Hocket; Voicing=High / Low Tom
Marching | Second Line | New Orleans second line, two bars: rolling snare eighths a little swung, offbeat accents, a press roll, the bass drum's big four on four's and | Text A=R+K >L (R) >L+K (R) (L) >R (L) R+K (L) (R) (L) >R~ L~ R~ >L+K; Per beat A=2; Blend=A; Swing=20%
# Jazz: swung, on the ride and the snare, with ghost notes and the drummer's hands loose.
Jazz | Brush Waltz | A jazz waltz on brushes: a buzzed pat on every beat and on the swung and of two, leaning on one | Text A=>R~ - R~ R~ R~ -; Per beat A=2; Blend=A; Swing=33%; Accent vel=96; Tap vel=64; Human vel=6
Jazz | Ride Swing Comping | Swung time on the ride, ding ding-a ding, the hi-hat foot on two and four and a ghost note on the snare | Text A=R - R+K R+(L) R - R+K R; Per beat A=2; Blend=A; Voicing=Ride / Snare; Kick note=44; Swing=33%; Human vel=8; Human time=3 ms
Jazz | Bebop Comping | Two bars of swung ride in triplets, the hi-hat foot on two and four, the snare comping on the last triplet of a beat | Text A=R - (L) R+K - R R - L R+K - R R - - R+K - R R - (L) R+K - R+>L; Per beat A=3; Blend=A; Voicing=Ride / Snare; Kick note=44; Human vel=6
Jazz | Ride Triplets | Paradiddle-diddles in triplets on the ride with the snare answering | Rudiment A=Paradiddle-diddle; Blend=A; Voicing=Ride / Snare; Accent vel=110; Tap vel=70
Jazz | Side Stick Ballad | A slow swung ballad: hat on the beats and the ands, the side stick on two and four, kick on one, three and three's and | Text A=R+K R R+>L R R+K R+K R+>L R; Per beat A=2; Blend=A; Voicing=Custom; Note R=42; Note L=37; Swing=33%
Jazz | Trading Fours | A bar of triple paradiddles and a bar of flamacues, ride against snare, swung, the phrases changing every loop | Rudiment A=Triple Paradiddle; Rudiment B=Flamacue; Blend=Chain; Evolve=On; Mutate=15%; Seed=7; Voicing=Ride / Snare; Swing=28%
# Funk and Soul: sixteenths on the hat with the snare, ghost notes low, a kick in the linear ones.
Funk and Soul | Ghost Note Groove | Hat eighths, the backbeat on two and four with ghost notes on the snare between, kick on one, two's a and three | Text A=R+K - R (L) R+>L (L) R K R+K (L) R+K - R+>L - R (L); Per beat A=4; Blend=A; Voicing=Hat / Snare; Ghost vel=28; Swing=8%
Funk and Soul | Linear Sixteenths | Linear sixteenths, no two limbs together: hat, snare, kick in threes, closing with a four | Text A=>R L K >R L K >R L K >R L K >R L R K; Per beat A=4; Blend=A; Voicing=Hat / Snare
Funk and Soul | Paradiddle with Feet | The hands-and-feet paradiddle on hat and snare, a little swung | Rudiment A=Paradiddle with Feet; Blend=A; Voicing=Hat / Snare; Swing=12%
Funk and Soul | Soul Shuffle | A triplet shuffle on the hat with ghost notes between, the backbeat on two and four, kick on one and three | Text A=R+K (L) R R+>L (L) R R+K (L) R+K R+>L (L) R; Per beat A=3; Blend=A; Voicing=Hat / Snare
Funk and Soul | Half-Time Shuffle | The half-time shuffle: triplets on the hat with ghost notes between, the backbeat on three, kick on one and the last triplet of two | Text A=R+K (L) R R (L) R+K R+>L (L) R R (L) R; Per beat A=3; Blend=A; Voicing=Hat / Snare
Funk and Soul | Clap Back | Sixteenths on the hat leaning on the ands, a clap on two and four, the kick underneath | Text A=R R >R R; Per beat A=4; Text B=K - - - R - - K - - K - R - - -; Per beat B=4; Blend=Duet; Voicing=Custom; Note R=42; Note L=39
Funk and Soul | Gallop Funk | Gallops and linear triplets traded on the electric snare with the kick | Rudiment A=Gallop; Rudiment B=Linear RLK; Blend=Hocket; Voicing=Electric Snare; Human time=2 ms
# Rock and Pop: straight, loud, fills on the toms.
Rock and Pop | Rock Beat | The rock beat: hat eighths, kick on one, three and three's and, snare on two and four | Text A=R+K R R+>L R R+K R+K R+>L R; Per beat A=2; Blend=A; Voicing=Hat / Snare
Rock and Pop | Double Stroke Drive | The rock beat driven by doubles: two sixteenths on the hat on every and, snare on two and four | Text A=R+K RR R+>L RR R+K K+RR R+>L RR; Per beat A=2; Blend=A; Voicing=Hat / Snare; Accent vel=124
Rock and Pop | One Drop | Reggae one drop: a swung hat, nothing on one, kick and rim click together on three | Text A=R - R R - R R+>L+K - R R - R; Per beat A=3; Blend=A; Voicing=Custom; Note R=42; Note L=37
Rock and Pop | Six Stroke Tom Fill | Six-stroke rolls around the high and low toms | Rudiment A=Six Stroke Roll; Blend=A; Voicing=High / Low Tom
Rock and Pop | Floor Tom Gallop | Gallops, then paradiddle-diddles, pounding the floor toms in sextuplets | Rudiment A=Gallop; Rudiment B=Paradiddle-diddle; Blend=Chain; Voicing=Floor Toms
Rock and Pop | Hat Eighths | Eighths on the closed hat, played by a human | Rudiment A=Single Stroke Roll; Blend=A; Rate=x1/2; Voicing=Closed Hat; Human vel=10; Human time=2 ms
Rock and Pop | Five Stroke Fills | A fill bar on the electric snare: two beats of five-stroke rolls, then sixteenth singles accented in fours | Rudiment A=Five Stroke Roll; Text B=R L R >L L R L >R; Per beat B=4; Blend=Chain; Voicing=Electric Snare
Rock and Pop | Power Ballad Flams | Flams, then drags, one a beat on the floor toms: the slow fill of a power ballad | Rudiment A=Flam; Rudiment B=Drag; Blend=Chain; Rate=x1/2; Voicing=Floor Toms
# Afro-Cuban and Latin: the claves and their bells, congas, timbales and bongos.
Afro-Cuban and Latin | Son Clave | The 3-2 son clave on the claves | Rudiment A=Son Clave 3-2; Blend=A; Voicing=Custom; Note R=75; Note L=75
Afro-Cuban and Latin | Son Clave 2-3 | The 2-3 son clave on the claves: the two side first | Rudiment A=Son Clave 3-2; Blend=A; Rotate=8; Voicing=Custom; Note R=75; Note L=75
Afro-Cuban and Latin | Rumba Clave and Cinquillo | The 3-2 rumba clave on the claves over the cinquillo on the cowbell | Rudiment A=Rumba Clave 3-2; Rudiment B=Cinquillo E(5,8); Blend=Duet; Voicing=Claves / Cowbell
Afro-Cuban and Latin | Tresillo Congas | The tresillo on the high conga, the low conga answering between its strokes | Text A=R - - R - - R -; Per beat A=4; Rudiment B=Single Paradiddle; Blend=Hocket; Voicing=Congas; Human vel=6
Afro-Cuban and Latin | Cinquillo Timbales | The cinquillo on the timbales, hand to hand, its strokes flammed and accented | Rudiment A=Flam Tap; Rudiment B=Cinquillo E(5,8); Blend=Graft; Voicing=Timbales
Afro-Cuban and Latin | Bongo Martillo | The bongo martillo: eighths on the small drum, the first leaning, the open tone of the big drum on four | Text A=>R (R) R (R) R (R) >L (R); Per beat A=2; Blend=A; Voicing=Bongos; Ghost vel=44
Afro-Cuban and Latin | Mambo Bell | The 3-2 son clave on the claves with the bongo bell on every beat, leaning on one and three | Rudiment A=Son Clave 3-2; Text B=>R - - - R - - - >R - - - R - - -; Per beat B=4; Blend=Duet; Voicing=Claves / Cowbell
Afro-Cuban and Latin | Bembé | The 6/8 bembé bell, seven strokes in twelve on the cowbell, the kick on each dotted quarter | Text A=R+K - R K R R K R - R+K - R; Per beat A=3; Blend=A; Voicing=Custom; Note R=56
Afro-Cuban and Latin | Cáscara | Cáscara 2-3 on the rim as on the timbale shell, the 2-3 son clave on the claves, the kick's bombo on the three side | Text A=R - R+L - R+L R - R R+L - R R+L+K - R L R; Per beat A=2; Blend=A; Voicing=Custom; Note R=37; Note L=75
Afro-Cuban and Latin | Songo | Songo on the kit: the cowbell on the beat, rim clicks on one's, three's and four's and, the kick's tumbao on two's and and four | Text A=R L R K R L R+K >L; Per beat A=2; Blend=A; Voicing=Custom; Note R=56; Note L=37
# Brazil: samba, bossa, partido alto and baião.
Brazil | Samba Agogo | The partido alto on the agogo, two bars of 2/4: the low bell on the downbeats, the high bell off them | Text A=L R - - L - R - L - - R - R - -; Per beat A=4; Blend=A; Voicing=Agogo
Brazil | Samba Caixa | The samba snare: sixteenths hand to hand, the last of each beat accented, the first a ghost | Text A=(R) L R >L (R) L R >L; Per beat A=4; Blend=A; Swing=8%; Ghost vel=40
Brazil | Surdo Tresillo | The tresillo in eighths, three three two, high and low surdo on the floor toms | Rudiment A=Tresillo E(3,8); Blend=A; Rate=x1/2; Voicing=Floor Toms
Brazil | Bossa Side Stick | The bossa nova clave on the side stick over two bars: one, two's and, four; then two, three's and | Text A=L - - L - - L - - - L - - L - -; Per beat A=2; Blend=A; Voicing=Snare / Side Stick
Brazil | Bossa Nova Kit | Bossa nova on the kit, two bars: hat eighths, the bossa clave on the side stick, the kick on one and three with the ands before them | Text A=R+L+K R R R+L+K R+K R R+L R+K R+K R R+L R+K R+K R+L R R+K; Per beat A=2; Blend=A; Voicing=Custom; Note R=42; Note L=37
Brazil | Partido Alto | The partido alto on the wood block, two bars of 2/4 starting just after the beat | Text A=- R - - R - R - R - - R - R - -; Per beat A=4; Blend=A; Voicing=Wood Blocks
Brazil | Baião | Baião: the zabumba's kick on one, one's a and two, the rim on the ands, the triangle on every sixteenth | Text A=R+K R R+L R+K R+K R R+>L R; Per beat A=4; Blend=A; Voicing=Custom; Note R=80; Note L=37
# West Africa: the bell patterns and the interlocking hand drums.
West Africa | Ewe Bell | The seven-stroke Ewe bell pattern in twelve on the agogo | Rudiment A=Ewe Bell E(7,12); Blend=A; Voicing=Agogo
West Africa | Bell and Congas | The Ewe bell on the high agogo over Swiss Army triplets on the conga | Rudiment A=Ewe Bell E(7,12); Rudiment B=Swiss Army Triplet; Blend=Duet; Voicing=Custom; Note R=67; Note L=63
West Africa | Hand Drum Triplets | The Ewe bell on the agogo, the low conga rolling triplets on every other beat | Rudiment A=Ewe Bell E(7,12); Rudiment B=Triple Stroke Roll; Blend=Hocket; Voicing=Custom; Note R=67; Note L=64; Human vel=8; Human time=3 ms
# Central & South Africa: the Aka's timeline and the Sotho stone game.
Central & South Africa | Aka Polyrhythm | The Aka's twenty-four pulse timeline on the wood block | Rudiment A=Aka Oddity 24; Blend=A; Voicing=Wood Blocks
Central & South Africa | Diketo | The Sotho stone game's twenty-four pulse rhythm on the bongos | Rudiment A=Diketo (24); Blend=A; Voicing=Bongos
# Middle East: the usul cycles and the Arabic rhythms, dum on the kick and tek on the bongos.
Middle East | Maqsum | The Arabic maqsum: dum, tek, tek-dum, tek | Rudiment A=Maqsum (Arabic); Blend=A; Voicing=Bongos
Middle East | Baladi | The baladi, the masmoudi saghir: dum dum, tek, dum, tek | Text A=>K >K - R >K - R -; Per beat A=2; Blend=A; Voicing=Bongos
Middle East | Saidi | The saidi of Upper Egypt: dum tek, dum dum, tek | Text A=>K R - >K >K - R -; Per beat A=2; Blend=A; Voicing=Bongos
Middle East | Masmoudi | The masmoudi kabir in eight beats: dum, dum, tek; dum, tek, the other hand filling softly at the end | Text A=>K - >K - - - R - >K - - - R - (L) (L); Per beat A=2; Blend=A; Voicing=Bongos
Middle East | Aksak Nine | The limping nine of Turkish usul, two two two three | Rudiment A=Aksak 9/8; Blend=A; Voicing=Bongos
Middle East | Curcuna Ten | The ten-beat curcuna, three two two three | Rudiment A=Curcuna 10/8; Blend=A; Voicing=Congas
Middle East | Düyek | The eight-beat düyek of Ottoman music | Rudiment A=Düyek 8/8; Blend=A; Voicing=Congas
Middle East | Semai | The three-beat semai, a dum and two teks | Rudiment A=Semai 3/4; Blend=A; Voicing=Bongos
Middle East | Türk Aksağı | The five-beat Turkish limp, dum-tek in two and three | Rudiment A=Türk Aksağı 5/8; Blend=A; Voicing=Bongos
Middle East | Sofyan into Maqsum | The sofyan, dum, tek-ka, then the maqsum, each over a bar of four | Text A=>K - - - >R - L -; Per beat A=2; Rudiment B=Maqsum (Arabic); Blend=Chain; Voicing=Congas
# Balkan: the odd-metre dances, counted in twos and threes.
Balkan | Rachenitsa | The rachenitsa's seven, two two three, twice round: the snare on each group, the rim between, a loop of seven beats | Text A=>R L >R L >R L L >R L >R L >R L L; Per beat A=2; Blend=A; Voicing=Snare / Side Stick
Balkan | Daychovo | The daychovo horo's nine, two two two three, twice round: the high tom on each group, the low tom between, a loop of nine beats | Text A=>R L >R L >R L >R L L >R L >R L >R L >R L L; Per beat A=2; Blend=A; Voicing=High / Low Tom
Balkan | Kopanitsa | The eleven of the kopanitsa, two two three two two | Rudiment A=Kopanitsa 11 (2+2+3+2+2); Blend=A; Voicing=Snare
Balkan | Rachenitsa Flams | The rachenitsa's seven, two two three, with a flam on each long beat, twice round: a loop of seven beats | Text A=>R L >R L >lR R L >L R >L R >rL L R; Per beat A=2; Blend=A; Voicing=Snare
Balkan | Paidushko | The paidushko's limping five, short-long, two plus three, twice round on the tapan: the mallet on each group, the switch between, a loop of five beats | Text A=>K L >K L L >K L >K L L; Per beat A=2; Blend=A; Voicing=Snare / Side Stick
Balkan | Lesnoto | The lesnoto's seven, slow-quick-quick, three plus two plus two, twice round on the tapan: the mallet on each group, the switch between, a loop of seven beats | Text A=>K L L >K L >K L >K L L >K L >K L; Per beat A=2; Blend=A; Voicing=Snare / Side Stick
# South India: the talas of the Suladi system and konnakol groupings, on the toms.
South India | Adi Tala | Chatusra triputa, the eight-beat Adi tala | Rudiment A=Chatusra Triputa 8 (Adi); Blend=A; Voicing=High / Low Tom
South India | Tisra Triputa | The seven of tisra triputa, three two two | Rudiment A=Tisra Triputa 7; Blend=A; Voicing=High / Low Tom
South India | Khanda Konnakol | Konnakol in five, ta-ka ta-ki-ta, on the bongos: the high drum and a stress on each group's ta | Text A=>R L >R L R >R L >R L R; Per beat A=5; Blend=A; Voicing=Bongos
South India | Misra Konnakol | Konnakol phrases in seven, ta-ki-ta ta-ka di-mi | Rudiment A=Konnakol Misra (7); Blend=A; Voicing=Bongos
South India | Rupaka Tala | Chatusra rupaka, the six-beat rupaka tala | Rudiment A=Chatusra Rupaka 6; Blend=A; Voicing=Floor Toms
South India | Misra Jhampa | The ten of misra jhampa, seven one two | Rudiment A=Misra Jhampa 10; Blend=A; Voicing=High / Low Tom
South India | Khanda Ata | The fourteen of khanda ata, five five two two | Rudiment A=Khanda Ata 14; Blend=A; Voicing=Congas
# Practice: one rudiment at a time, plain, the right hand on the snare and the left on the rim.
Practice | Single Strokes | The single stroke roll, alternating hands | Rudiment A=Single Stroke Roll; Blend=A; Voicing=Snare / Side Stick
Practice | Double Strokes | The double stroke open roll, two strokes a hand | Rudiment A=Double Stroke Open Roll; Blend=A; Voicing=Snare / Side Stick
Practice | Single Paradiddle | The single paradiddle alone, accent on each first stroke | Rudiment A=Single Paradiddle; Blend=A; Voicing=Snare / Side Stick
Practice | Flams | Alternating flams in eighths | Rudiment A=Flam; Blend=A; Voicing=Snare / Side Stick
Practice | Flam Accents | The flam accent in triplet eighths, the flam on the beat accented | Rudiment A=Flam Accent; Blend=A; Voicing=Snare / Side Stick
Practice | Flam Taps | The flam tap alone | Rudiment A=Flam Tap; Blend=A; Voicing=Snare / Side Stick
Practice | Drags | Alternating drags in eighths | Rudiment A=Drag; Blend=A; Voicing=Snare / Side Stick
Practice | Ratamacues | The single ratamacue: a drag into a sixteenth triplet, the accent on the eighth after it | Text A=llR L R >L - - rrL R L >R - -; Per beat A=6; Blend=A; Voicing=Snare / Side Stick
Practice | Five Stroke Rolls | The five-stroke roll: two doubles into an accent, alternating | Rudiment A=Five Stroke Roll; Blend=A; Voicing=Snare / Side Stick
Practice | Seven Stroke Rolls | The seven-stroke roll in sextuplets: three doubles into an accent, alternating | Rudiment A=Seven Stroke Roll; Blend=A; Voicing=Snare / Side Stick
Practice | Nine Stroke Rolls | The nine-stroke roll: four doubles into an accent, alternating | Rudiment A=Nine Stroke Roll; Blend=A; Voicing=Snare / Side Stick
Practice | Moving Accent | Sixteenth singles over four bars, the accent moving one note later each bar: first, second, third, then fourth of every four | Text A=>R L R L >R L R L >R L R L >R L R L R >L R L R >L R L R >L R L R >L R L R L >R L R L >R L R L >R L R L >R L R L R >L R L R >L R L R >L R L R >L; Per beat A=4; Blend=A; Voicing=Snare / Side Stick
Practice | Rudiment Chain | Two beats of paradiddles, two of flam paradiddles, a new variation every loop | Rudiment A=Single Paradiddle; Rudiment B=Flam Paradiddle; Blend=Chain; Mutate=10%; Evolve=On; Seed=3; Voicing=Snare / Side Stick
# Experimental: number sequences, interlocks, phasing and mutations.
Experimental | Clapping Music | Two clappers on Reich's twelve-pulse pattern, the second moving a step ahead every loop | Rudiment A=Clapping Music (Dovrel); Rudiment B=Clapping Music (Dovrel); Blend=Duet; Drift=1 step / loop; Voicing=Snare / Clap
Experimental | Fibonacci Word | The Fibonacci word's long-short pattern on the wood blocks | Rudiment A=Fibonacci Word (13:8); Blend=A; Voicing=Wood Blocks
Experimental | Thue-Morse Toms | The Thue-Morse sequence across the high and low toms | Rudiment A=Thue-Morse (16); Blend=A; Voicing=High / Low Tom
Experimental | Golden Primes | The golden Euclidean rhythm in duet with the prime pulses | Rudiment A=Golden Euclid E(8,13); Rudiment B=Prime Pulses (under 30); Blend=Duet; Voicing=Claves / Cowbell
Experimental | Kotekan Interlock | A Balinese kotekan: two parts interlocking on the high and low wood blocks | Rudiment A=Kotekan (interlock); Blend=A; Voicing=Wood Blocks
Experimental | Mutant Paradiddle | Paradiddles crossed with Thue-Morse and mutated anew every loop | Rudiment A=Single Paradiddle; Rudiment B=Thue-Morse (16); Blend=Chimera; Mutate=60%; Evolve=On; Seed=42
Experimental | Noh Sketch | A sketch of the Noh drums' hon-ji on block and bongo | Rudiment A=Noh Hon-ji (sketch); Blend=A; Voicing=Noh (Block / Bongo)
Experimental | Reversed Ratamacue | Double ratamacues played backwards: the accent first, the drags trailing after it | Rudiment A=Double Ratamacue; Blend=A; Reverse=On
TABLE
