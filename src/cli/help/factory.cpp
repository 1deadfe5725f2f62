// Help: manufacturing mode.
#include "cli/help/topics.h"

namespace kavu {

constexpr HelpTopic kVFABOEMModeUsage = {
    .title = "VFAB Commands",
    .body = R"(

USAGE:
    trevix -vfaboem <hba> | all  <load> <file> [<ssdid>] [<family>]
    trevix -vfaboem <hba> | all  <save> <file> [<family>]
    trevix -vfaboem <hba> | all  --cie | --pbe | --ibe | --bse  <ssdid> [<family>]
    trevix -vfaboem <hba> | all  --rfe <region> [<ssdid>]
    trevix -vfaboem <hba> | all  --rfd | --rfl  <region> <file>
    trevix -vfaboem <hba> | all  --dre | --brc  [<family>]

    Writes flash regions directly, for manufacturing. A wrong file can make an adapter unusable.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <ssdid>     Only adapters with this subsystem device ID, in hex; FFFF means all.
                Not heeded by --ldc, --rsl, --mtl, --pol, --srl, --pcld and --ufc
    <family>    -ksr, -r7n, -l8, -pvn, -fnn or -zolt
    <region>    A flash region code, decimal or in hex with 0x

    Region                      <load>    <save>    Compare (accepted, checks nothing)
    FC NVRAM                    --nvl     --nvs     --nvc
    FCoE NVRAM                  --fnl     --fns     --fnc
    CNA board configuration     --cfl     --cfs
    FC board configuration      --fbl     --fbs     --fbc
    Feature configuration       --fcl     --fcs     --fcc
    Firmware preload table      --fal               --fac
    Preload table jump area     --fjl
    Flash layout table          --fll               --flc
    E-port parameters           --ecl               --ecc
    Default configuration       --ldc               --cdc
    Active configuration        --lac               --cac
    Multi-boot image            --sil     --efd     --sic
    Reset sequence              --rsl               --rsc
    User information            --uil               --uic
    Mini dump templates         --mtl               --mtc
    iSCSI factory defaults      --idl
    iSCSI parameters            --ipl
    DCBX parameters             --dxl
    FC serdes area              --lsa
    FC firmware                 --fcfwl
    FCoE firmware               --fefwl, --ffl
    Soft ROM                    --srl
    PEP board configuration     --pcl, --pcld
    PEP soft ROM                --pol
    Configuration updates       --ufc

    --cie       Erases the CRB initialization region
    --pbe, --ibe, --bse    Erases the NIC, iSCSI or FCoE boot code
    --dre       Erases the iSCSI driver parameters
    --brc       Repairs the boot code
    --rfe, --rfd, --rfl    Erases, saves or loads any region

EXAMPLE:
    trevix -vfaboem 0 --rfd 0xBA board.bin)",
};

}  // namespace kavu
