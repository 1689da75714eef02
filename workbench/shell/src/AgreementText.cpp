#include "torve/workbench/FirstRun.h"

namespace torve::workbench {

// The heading (15 lines) and the terms (41 lines) of the licence agreement the engineer accepts on
// the first run.
const std::vector<std::string>& AgreementLines() {
  static const std::vector<std::string> lines = {
      // Heading.
      "TORVE - MULTIVARIABLE PREDICTIVE CONTROLLER",
      "SOFTWARE LICENCE AGREEMENT",
      "",
      "Please read this agreement carefully before you use the software.",
      "",
      "This agreement is between you, the person or the organisation that installs the software,",
      "and the supplier of the TORVE programs, libraries, template controller and documentation",
      "(together, the software).",
      "",
      "By typing YES and pressing CONTINUE you accept every term of this agreement.",
      "If you do not accept them, press EXIT: the software will not be installed and",
      "the program will stop.",
      "",
      "TERMS AND CONDITIONS",
      "",
      // Terms.
      "1.  Licence. You may install and use the software on the computers of one plant site",
      "    for the design, simulation and operation of process controllers.",
      "2.  Copies. You may make copies of the software for backup and archive purposes only.",
      "    Every copy keeps this agreement and every notice the software carries.",
      "3.  Restrictions. You may not sell, rent, lend or sub-license the software, and you may not",
      "    pass it to a third party except together with the plant for which it was licensed.",
      "4.  Ownership. The software is licensed, not sold. All rights not granted here are reserved",
      "    by the supplier.",
      "5.  Controller files. The controllers, models and tuning you create with the software are",
      "    yours. The template controller SHELL may be copied and changed freely.",
      "6.  Engineering responsibility. The software computes moves of manipulated variables from",
      "    models and limits that you provide. You are responsible for checking every model, limit",
      "    and tuning value before a controller is put online, and for watching its operation.",
      "7.  Safety systems. The software is not a safety system. It must never replace the",
      "    interlocks, alarms, trips and relief devices of the plant, nor the plant's operators.",
      "8.  Simulation results. Offline simulation shows the behaviour of the models, not of the",
      "    plant. Differences between the two are to be expected and must be allowed for.",
      "9.  Online operation. Before a controller is switched ON, run it in PREDICT mode long "
      "enough",
      "    to confirm that its predictions follow the plant.",
      "10. Process links. The links to the plant's control system are set up by you. Check every",
      "    tag assignment and every output limit before the first write to the plant.",
      "11. Warranty. The software is provided as it is. The supplier gives no warranty that it is",
      "    free of faults or fit for a particular purpose.",
      "12. Liability. The supplier is not liable for any loss of production, damage to equipment,",
      "    loss of data or any indirect or consequential loss arising from the use of the "
      "software,",
      "    as far as the applicable law allows.",
      "13. Data. Keep backups of your controller folders. The software replaces files as a whole,",
      "    but it cannot protect them against failures of disks, networks or computers.",
      "14. Updates. Updates of the software are covered by this agreement unless they come with",
      "    an agreement of their own.",
      "15. Export. You are responsible for complying with the export laws that apply to you.",
      "16. Termination. This licence ends when you break any of its terms. You must then remove",
      "    the software and every copy of it.",
      "17. Entire agreement. This agreement is the whole agreement about the software and takes",
      "    the place of every earlier statement about it.",
      "18. Severability. If a term of this agreement cannot be enforced, the other terms stay",
      "    in force.",
      "19. Law. This agreement is governed by the law of the place where the licence was bought.",
      "",
      "If you accept these terms, type YES in the box at the right and press CONTINUE.",
      "Otherwise press EXIT.",
  };
  return lines;
}

}  // namespace torve::workbench
